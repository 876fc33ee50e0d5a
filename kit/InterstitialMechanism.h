#pragma once
// Between the kit's interstitial calls and the ads provider: every n-th interstitial (n from remote
// "NopaInterstitialInterval") is a cross-promotion one, and a cross-promotion interstitial stands in when the
// mediation SDK has none. Failures are reported one frame after the request, never inside it.
#include <memory>
#include <string>

#include "framework/crosspromo/IAd.h"
#include "kit/CrossPromoMechanism.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace Halvane::HyperCasual {

class InterstitialMechanism : public CrossPromoMechanism<Tessaril::CrossPromo::IAd> {
public:
    static constexpr const char* ObjectName = "InterstitialMechanism";
    static constexpr const char* IntervalKey = "NopaInterstitialInterval";

    InterstitialMechanism() : CrossPromoMechanism(IntervalKey, Tessaril::CrossPromo::AdUnit::Interstitial) {}

    platform::Event<> InterstitialCloseEvent;
    platform::Event<std::string> InterstitialDisplayEvent;
    platform::Event<> InterstitialClickEvent;
    platform::Event<> InterstitialFailEvent;

    int& cpInterstitialInterval = cpInterval_;  // below 0: no cross-promotion interstitials
    std::shared_ptr<Tessaril::CrossPromo::IAd>& cpInterstitial = cpAd_;
    bool showBannerAgain = false;  // a banner was hidden for a cross-promotion interstitial

    bool IsInterstitialReady(const std::string& placement);
    void ShowInterstitial(const std::string& placement);
    void StartCachingInterstitial();
    bool IsCpInterstitalReady() const { return cpAd_ != nullptr; }

protected:
    void SubscribeToProvider(IAdsProvider& provider) override;
    void SubscribeToCpAd(Tessaril::CrossPromo::IAd& ad) override;

private:
    void ShowCpInterstitial();
    void BannerBackAndClose();
    platform::Routine FailNextFrame();
    platform::Routine CpClosedNextFrame();
    platform::Routine CpFailedNextFrame();
};

}  // namespace Halvane::HyperCasual
