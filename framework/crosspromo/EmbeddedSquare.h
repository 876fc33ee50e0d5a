#pragma once
// A cross-promotion video drawn inside the game's own interface.
#include "framework/crosspromo/CrossPromoAd.h"

namespace Tessaril::CrossPromo {

class EmbeddedSquare : public CrossPromoAd {
public:
    static constexpr AdUnit Unit = AdUnit::EmbeddedSquare;
    explicit EmbeddedSquare(std::string identifier) : CrossPromoAd(AdUnit::EmbeddedSquare, std::move(identifier)) {}

    std::string assetUrl;  // the local video file
    bool isVideo = true;
};

}  // namespace Tessaril::CrossPromo
