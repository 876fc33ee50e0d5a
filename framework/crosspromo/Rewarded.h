#pragma once
// A full-screen cross-promotion rewarded ad: ends when hidden, with or without the reward.
#include "framework/crosspromo/CrossPromoAd.h"

namespace Tessaril::CrossPromo {

class Rewarded : public CrossPromoAd {
public:
    static constexpr AdUnit Unit = AdUnit::Rewarded;
    explicit Rewarded(std::string identifier) : CrossPromoAd(AdUnit::Rewarded, std::move(identifier)) {}

    bool GrantReward = false;
    platform::Event<bool> HiddenWithResult;

    // Ends the ad, granting the reward or not.
    void HideWithResult(bool grant) {
        isDestroyed = true;
        GrantReward = grant;
        HiddenWithResult(grant);
        Hidden();
    }
    void Hide() override { HideWithResult(false); }
};

}  // namespace Tessaril::CrossPromo
