/*
 * Lists the fields of the cross-promotion configuration records for the type registry, with the
 * four ad unit records ahead of the node that holds them. A maximumConcurrentDownloads below 1 is
 * raised to 1 by the service, not here.
 */
#include "framework/crosspromo/CrossPromoConfigNode.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_RECORD(Tessaril::CrossPromo::BannerAdUnitConfiguration, FIELD(defaultPlacementIdentifier),
               FIELD(adsDownloadedInAdvance));
DUNMERE_RECORD(Tessaril::CrossPromo::InterstitialConfiguration, FIELD(defaultPlacementIdentifier),
               FIELD(adsDownloadedInAdvance));
DUNMERE_RECORD(Tessaril::CrossPromo::RewardedConfiguration, FIELD(defaultPlacementIdentifier),
               FIELD(adsDownloadedInAdvance));
DUNMERE_RECORD(Tessaril::CrossPromo::EmbeddedSquareAdUnitConfiguration, FIELD(defaultPlacementIdentifier),
               FIELD(adsDownloadedInAdvance), FIELD(behaviourOnClick));
DUNMERE_RECORD(Tessaril::CrossPromo::CrossPromoConfigNode, FIELD(waterfallsSource), FIELD(embeddedSquareConfiguration),
               FIELD(bannerConfiguration), FIELD(interstitialConfiguration), FIELD(rewardedConfiguration),
               FIELD(iosSchemaTranslationUrl), FIELD(maximumConcurrentDownloads));

namespace Tessaril::CrossPromo {

// The members keep their in-class defaults, so a node built without configuration has an empty
// waterfallsSource, with which the service does not start.
CrossPromoConfigNode::CrossPromoConfigNode() = default;

}  // namespace Tessaril::CrossPromo
