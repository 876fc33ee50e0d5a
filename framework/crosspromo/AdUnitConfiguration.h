#pragma once
// Settings of one ad unit in the "CrossPromo" node: the placement used when a caller names none, and how many
// creatives per placement are downloaded ahead of their display.
#include <cstdint>
#include <string>

#include "framework/crosspromo/AdUnit.h"

namespace Tessaril::CrossPromo {

struct AdUnitConfiguration {
    virtual ~AdUnitConfiguration() = default;
    std::string defaultPlacementIdentifier = "default";
    int32_t adsDownloadedInAdvance = 1;  // creatives per placement fetched ahead, >= 0
};

struct BannerAdUnitConfiguration : AdUnitConfiguration {};
struct InterstitialConfiguration : AdUnitConfiguration {};
struct RewardedConfiguration : AdUnitConfiguration {};

struct EmbeddedSquareAdUnitConfiguration : AdUnitConfiguration {
    EmbeddedSquareAdUnitConfiguration() { adsDownloadedInAdvance = 2; }
    EmbeddedSquareBehaviourOnClick behaviourOnClick = EmbeddedSquareBehaviourOnClick::ShowNextVideo;
};

}  // namespace Tessaril::CrossPromo
