#pragma once
// The application's metadata ("core_applicationMetadata"): privacy-policy and terms-of-service links, with
// per-language links, the attribution-report endpoint, the store id and the company index.
#include <string>
#include <vector>

#include "framework/core/ConfigNode.h"
#include "framework/privacy/LocalizedPrivacyPolicyUrls.h"

namespace Tessaril::ApplicationMetadata {

class ApplicationMetadataConfigNode : public ConfigNode, public IVersionedConfigNode {
public:
    static constexpr const char* ConfigKey = "core_applicationMetadata";
    // The publisher's attribution-report endpoints: the one in use and the one it replaced.
    static constexpr const char* DefaultAdvertisingAttributionReportEndpoint =
        "https://attribution.halvane.games/v2/report";
    static constexpr const char* FormerAdvertisingAttributionReportEndpoint =
        "https://attribution.halvane.games/v1/report";

    ApplicationMetadataConfigNode();
    std::string_view Key() const override { return ConfigKey; }

    // Replaces the former attribution endpoint with the current one.
    void UpgradeVersion() override;
    // Whether the last upgrade changed the node.
    bool VersionChanged() const { return versionChanged_; }

    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;
    std::vector<LocalizedPrivacyPolicyUrls> localizedUrls;
    std::string advertisingAttributionReportEndpoint = DefaultAdvertisingAttributionReportEndpoint;
    std::string appStoreId;
    int companyIndex = 0;

private:
    bool versionChanged_ = false;
};

}  // namespace Tessaril::ApplicationMetadata
