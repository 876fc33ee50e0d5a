#pragma once
// A full-screen cross-promotion rewarded ad, shown by the web-view plug-in with a listener of its own: ends when
// hidden, with the reward when the creative was watched to its end.
#include "framework/crosspromo/CrossPromoAd.h"

namespace Tessaril::CrossPromo {

class Rewarded : public CrossPromoAd {
public:
    static constexpr AdUnit Unit = AdUnit::Rewarded;
    static constexpr const char* kReceiver = nullptr;
    static constexpr const char* kKindName = "rewarded";
    explicit Rewarded(std::string identifier) : CrossPromoAd(AdUnit::Rewarded, std::move(identifier)) {}

    bool GrantReward = false;
    platform::Event<bool> HiddenWithResult;

    // Ends the ad, granting the reward or not.
    void HideWithResult(bool grant);
    void Hide() override { HideWithResult(false); }
    // The native side closed it ("hidden"); `data` says whether the reward is due ("true").
    void OnNativeHidden(const std::string& data);

protected:
    void Display() override;
};

}  // namespace Tessaril::CrossPromo
