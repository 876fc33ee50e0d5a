#pragma once
// The cross-promotion service's configuration ("CrossPromo"): the waterfall source to create, the settings of
// the four ad units and the number of creative downloads that may run at once.
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/core/ConfigNode.h"
#include "framework/crosspromo/AdUnitConfiguration.h"

namespace Tessaril::CrossPromo {

class CrossPromoConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "CrossPromo";

    CrossPromoConfigNode();
    std::string_view Key() const override { return ConfigKey; }

    std::string waterfallsSource;  // full type name of the waterfall source class
    EmbeddedSquareAdUnitConfiguration embeddedSquareConfiguration;
    BannerAdUnitConfiguration bannerConfiguration;
    InterstitialConfiguration interstitialConfiguration;
    RewardedConfiguration rewardedConfiguration;
    std::string iosSchemaTranslationUrl;     // another platform's; not read here
    int32_t maximumConcurrentDownloads = 3;  // creative files fetched at once, >= 1
};

}  // namespace Tessaril::CrossPromo
