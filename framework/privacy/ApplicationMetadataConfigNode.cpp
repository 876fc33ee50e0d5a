/*
 * Lists the metadata fields for the type registry and moves a node from the former attribution
 * endpoint to the current one.
 */
#include "framework/privacy/ApplicationMetadataConfigNode.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_RECORD(Tessaril::ApplicationMetadata::LocalizedPrivacyPolicyUrls, FIELD(isoLanguageCode),
               FIELD(privacyPolicyUrl), FIELD(termsOfServiceUrl));
// versionChanged_ is not listed: it describes the last upgrade, not the configuration.
DUNMERE_RECORD(Tessaril::ApplicationMetadata::ApplicationMetadataConfigNode, FIELD(privacyPolicyUrl),
               FIELD(termsOfServiceUrl), FIELD(localizedUrls), FIELD(advertisingAttributionReportEndpoint),
               FIELD(appStoreId), FIELD(companyIndex));

namespace Tessaril::ApplicationMetadata {

ApplicationMetadataConfigNode::ApplicationMetadataConfigNode() = default;

void ApplicationMetadataConfigNode::UpgradeVersion() {
    // The match is exact, so a custom endpoint stays as it is. A second call finds the new
    // endpoint and resets the flag to false.
    versionChanged_ = advertisingAttributionReportEndpoint == FormerAdvertisingAttributionReportEndpoint;
    if (versionChanged_) advertisingAttributionReportEndpoint = DefaultAdvertisingAttributionReportEndpoint;
}

}  // namespace Tessaril::ApplicationMetadata
