#pragma once
// The application's metadata as other services use it: the store identifier and the policy links for the
// device's language.
#include <string>

namespace Tessaril::ApplicationMetadata {

class IApplicationMetadataService {
public:
    virtual ~IApplicationMetadataService() = default;
    // The application's package identifier.
    virtual std::string StoreApplicationIdentifier() const = 0;
    virtual std::string GetPrivacyPolicyUrl() const = 0;
    virtual std::string GetTermsOfServiceUrl() const = 0;
};

}  // namespace Tessaril::ApplicationMetadata
