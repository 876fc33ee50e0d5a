#pragma once
// The policy and terms links for one device language.
#include <string>

namespace Tessaril::ApplicationMetadata {

struct LocalizedPrivacyPolicyUrls {
    std::string isoLanguageCode;  // two letters ("de"); compared ignoring case
    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;
};

}  // namespace Tessaril::ApplicationMetadata
