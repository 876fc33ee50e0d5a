#pragma once
// A full-screen cross-promotion interstitial: ends when hidden.
#include "framework/crosspromo/CrossPromoAd.h"

namespace Tessaril::CrossPromo {

class Interstitial : public CrossPromoAd {
public:
    static constexpr AdUnit Unit = AdUnit::Interstitial;
    explicit Interstitial(std::string identifier) : CrossPromoAd(AdUnit::Interstitial, std::move(identifier)) {}
};

}  // namespace Tessaril::CrossPromo
