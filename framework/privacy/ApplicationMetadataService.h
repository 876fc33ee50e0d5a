#pragma once
// The application-metadata service: reads "core_applicationMetadata" when it starts and picks the policy links by
// the device language (SystemLocaleProvider): the first localized entry whose language code matches, ignoring
// case, else the node's own links.
#include <memory>
#include <string>

#include "framework/core/CoreService.h"
#include "framework/privacy/ApplicationMetadataConfigNode.h"
#include "framework/privacy/IApplicationMetadataService.h"

namespace Tessaril::ApplicationMetadata {

class ApplicationMetadataService : public CoreService, public IApplicationMetadataService {
public:
    ApplicationMetadataService();
    ~ApplicationMetadataService() override;

    void Initialize() override;
    void Deinitialize() override;

    std::string StoreApplicationIdentifier() const override { return applicationIdentifier_; }
    std::string GetPrivacyPolicyUrl() const override;
    std::string GetTermsOfServiceUrl() const override;

    const ApplicationMetadataConfigNode* configNode() const { return configNode_.get(); }

private:
    // The localized entry for the device language, or null.
    const LocalizedPrivacyPolicyUrls* LocalizedEntry() const;

    std::shared_ptr<ApplicationMetadataConfigNode> configNode_;
    std::string applicationIdentifier_;
};

}  // namespace Tessaril::ApplicationMetadata
