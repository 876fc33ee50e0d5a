/*
 * Replaces a stored development address in its older form with the current one and leaves other
 * addresses as they are.
 */
#include "framework/crosspromo/NopaConfigNode.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_RECORD(Tessaril::CrossPromo::Nopa::NopaConfigNode, FIELD(serviceUrl), FIELD(appStoreId),
               FIELD(useDifferentAppIdInEditor), FIELD(applicationIdentifier), FIELD(editorIdfa),
               FIELD(bannerHtmlContainer), FIELD(queryForBanners), FIELD(queryForEmbeddedSquare),
               FIELD(queryForInterstitials), FIELD(queryForRewarded));

namespace Tessaril::CrossPromo::Nopa {

NopaConfigNode::NopaConfigNode() = default;

void NopaConfigNode::UpgradeVersion() {
    const std::string legacy = LegacyDevelopmentServiceUrl;
    // Drops the last character so that an address saved without its trailing slash matches too;
    // the constant must therefore keep ending in a slash.
    const std::string legacyBare = legacy.substr(0, legacy.size() - 1);
    if (serviceUrl == legacy || serviceUrl == legacyBare) serviceUrl = DevelopmentServiceUrl;
}

}  // namespace Tessaril::CrossPromo::Nopa
