#pragma once
// Keeps the bottom banner the game asked for: mediation banners mixed with cross-promotion ones (every n-th show,
// n from remote "NopaBannerInterval"), refreshed on a real-time timer, hidden while a full-screen ad is up and
// brought back when it ends. Banner states: off (not wanted) -> wanted and on screen -> hidden for a full-screen
// ad (still wanted) -> on screen again -> off when the game hides it.
#include <memory>

#include "framework/crosspromo/IAd.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Halvane::HyperCasual {

class IAdsProvider;

class BannerMechanism : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "BannerMechanism";
    static constexpr float DefaultRefreshSeconds = 20.0f;

    static BannerMechanism* Instance();
    static bool BannerOnScreen();

    platform::Event<> BannerShown;
    platform::Event<>& BannerShowedEvent() { return BannerShown; }

    bool bannerOnScreen = false;
    bool bannerShouldBeShowed = false;           // the game wants a banner
    bool interstitialOnScreen = false;           // a full-screen ad is up
    bool bannerQueued = false;                   // waiting for a provider to show the first mediation banner
    int count = 0;                               // banner shows so far
    int interval = 0;                            // every interval-th show is a cross-promotion banner; 0: never
    float timer = 0;                             // real time of the last show
    float refreshTimer = DefaultRefreshSeconds;  // seconds, > 0
    bool timerRunning = false;
    float nopaBannerTime = 0;  // seconds the current cross-promotion banner has been on screen, over its shows
    bool nopaOnScreen = false;
    std::shared_ptr<Tessaril::CrossPromo::IAd> currentlyDisplayedCrossPromoBanner;

    IAdsProvider* AdsProvider() const { return adsProvider_; }
    void SetAdsProvider(IAdsProvider* provider);

    void ShowBanner();
    void HideBanner(bool userAction);
    void FullscreenAdShowed();

protected:
    void Awake() override;
    void Update() override;

private:
    void ReadRefreshTime();
    void ReadInterval();
    void AfterFullscreenAd();
    void CatchBanner();
    platform::Routine ShowWhenProviderSet();

    IAdsProvider* adsProvider_ = nullptr;  // lives on a sibling under the kit's root
    platform::SubscriptionSet kitEvents_;
    platform::Subscription providerBannerShown_;
    platform::Subscription crossPromoShown_;
};

}  // namespace Halvane::HyperCasual
