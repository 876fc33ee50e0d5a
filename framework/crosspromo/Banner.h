#pragma once
// A cross-promotion banner: hidden and shown again until destroyed.
#include "framework/crosspromo/CrossPromoAd.h"

namespace Tessaril::CrossPromo {

class Banner : public CrossPromoAd {
public:
    static constexpr AdUnit Unit = AdUnit::Banner;
    explicit Banner(std::string identifier) : CrossPromoAd(AdUnit::Banner, std::move(identifier)) {}
};

}  // namespace Tessaril::CrossPromo
