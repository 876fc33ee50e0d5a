#pragma once
// Between the kit's interstitial calls and the ads provider: every n-th interstitial (n from remote
// "NopaInterstitialInterval") is a cross-promotion one, and a cross-promotion interstitial stands in when the
// mediation SDK has none. Failures are reported one frame after the request, never inside it.
#include <memory>
#include <string>

#include "framework/crosspromo/IAd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace Halvane::HyperCasual {

class IAdsProvider;

class InterstitialMechanism : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "InterstitialMechanism";
    static constexpr const char* IntervalKey = "NopaInterstitialInterval";

    platform::Event<> InterstitialCloseEvent;
    platform::Event<std::string> InterstitialDisplayEvent;
    platform::Event<> InterstitialClickEvent;
    platform::Event<> InterstitialFailEvent;

    int normalAdsCounter = 0;         // mediation interstitials since the last cross-promotion one
    int cpInterstitialInterval = -1;  // below 0: no cross-promotion interstitials
    std::shared_ptr<Tessaril::CrossPromo::IAd> cpInterstitial;
    std::string lastPlacement;
    bool showBannerAgain = false;  // a banner was hidden for a cross-promotion interstitial

    void Initialize();
    IAdsProvider* AdsProvider() const { return adsProvider_; }
    // Only the first provider counts.
    void SetAdsProvider(IAdsProvider* provider);

    bool IsInterstitialReady(const std::string& placement);
    void ShowInterstitial(const std::string& placement);
    void StartCachingInterstitial();
    bool IsCpInterstitalReady() const { return cpInterstitial != nullptr; }

private:
    void GetConfiguration();
    void LoadCpInterstitial();
    void ShowCpInterstitial();
    void DropCpInterstitial();
    void BannerBackAndClose();
    platform::Routine FailNextFrame();
    platform::Routine CpClosedNextFrame();
    platform::Routine CpFailedNextFrame();

    IAdsProvider* adsProvider_ = nullptr;  // lives on a sibling under the kit's root
    platform::Subscription remoteFetched_;
    platform::SubscriptionSet provider_;
    platform::SubscriptionSet cp_;
};

}  // namespace Halvane::HyperCasual
