#include "kit/InterstitialMechanism.h"

#include "kit/BannerMechanism.h"
#include "kit/CrossPromoAds.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/QXSDK.h"
#include "kit/providers/IAdsProvider.h"

namespace Halvane::HyperCasual {

using Tessaril::CrossPromo::AdUnit;

void InterstitialMechanism::Initialize() {
    GetConfiguration();
    remoteFetched_ =
        FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add([this] { GetConfiguration(); });
}

void InterstitialMechanism::GetConfiguration() {
    if (std::optional<int> interval = CrossPromoAds::ReadInterval(IntervalKey)) {
        cpInterstitialInterval = *interval;
        if (cpInterstitialInterval > 0 && !cpInterstitial) LoadCpInterstitial();
    }
}

void InterstitialMechanism::LoadCpInterstitial() {
    if (cpInterstitialInterval < 0) return;
    cpInterstitial = CrossPromoAds::GetAd(AdUnit::Interstitial);
    if (!cpInterstitial) return;
    cp_ += cpInterstitial->Clicked.Add([this] { InterstitialClickEvent.Invoke(); });
    cp_ += cpInterstitial->Shown.Add([this] {
        if (BannerMechanism::BannerOnScreen()) {
            QXSDK::HideBanner();
            showBannerAgain = true;
        }
        InterstitialDisplayEvent.Invoke(lastPlacement);
    });
    cp_ += cpInterstitial->Hidden.Add([this] { StartCoroutine(CpClosedNextFrame()); });
    cp_ += cpInterstitial->ShowFailed.Add([this] { StartCoroutine(CpFailedNextFrame()); });
}

void InterstitialMechanism::SetAdsProvider(IAdsProvider* provider) {
    if (adsProvider_ || !provider) return;
    adsProvider_ = provider;
    provider_ += provider->EndOfAdEvent().Add([this] { BannerBackAndClose(); });
    provider_ += provider->InterstitialClickedEvent().Add([this] { InterstitialClickEvent.Invoke(); });
    provider_ += provider->InterstitialDisplayEvent().Add(
        [this](const std::string& placement) { InterstitialDisplayEvent.Invoke(placement); });
    provider_ += provider->AdFailEvent().Add([this] { InterstitialFailEvent.Invoke(); });
}

bool InterstitialMechanism::IsInterstitialReady(const std::string& placement) {
    if (adsProvider_ && adsProvider_->IsInterstitialReady(placement)) return true;
    if (cpInterstitial) return true;
    LoadCpInterstitial();
    return cpInterstitial != nullptr;
}

void InterstitialMechanism::ShowInterstitial(const std::string& placement) {
    lastPlacement = placement;
    const bool crossPromoTurn = cpInterstitialInterval > 0 && normalAdsCounter + 1 >= cpInterstitialInterval;
    if (crossPromoTurn) {
        if (!cpInterstitial) LoadCpInterstitial();
        if (cpInterstitial) {
            ShowCpInterstitial();
            return;
        }
    }
    if (adsProvider_ && adsProvider_->IsInterstitialReady(placement)) {
        ++normalAdsCounter;
        adsProvider_->ShowAdWithLocation(placement);
        return;
    }
    if (cpInterstitialInterval >= 0) {
        if (!cpInterstitial) LoadCpInterstitial();
        if (cpInterstitial) {
            ShowCpInterstitial();
            return;
        }
    }
    StartCoroutine(FailNextFrame());
}

void InterstitialMechanism::StartCachingInterstitial() {
    if (adsProvider_) adsProvider_->StartCachingInterstitial();
}

void InterstitialMechanism::ShowCpInterstitial() {
    normalAdsCounter = 0;
    // Keep the ad alive through Show: its events may drop it.
    std::shared_ptr<Tessaril::CrossPromo::IAd> ad = cpInterstitial;
    ad->Show();
}

void InterstitialMechanism::DropCpInterstitial() {
    cp_.Clear();
    if (std::shared_ptr<Tessaril::CrossPromo::IAd> ad = std::move(cpInterstitial)) ad->Destroy();
    cpInterstitial = nullptr;
}

void InterstitialMechanism::BannerBackAndClose() {
    if (showBannerAgain) {
        showBannerAgain = false;
        QXSDK::ShowBanner();
    }
    InterstitialCloseEvent.Invoke();
}

platform::Routine InterstitialMechanism::FailNextFrame() {
    co_await platform::NextFrame{};
    InterstitialFailEvent.Invoke();
}

platform::Routine InterstitialMechanism::CpClosedNextFrame() {
    co_await platform::NextFrame{};
    DropCpInterstitial();
    BannerBackAndClose();
}

platform::Routine InterstitialMechanism::CpFailedNextFrame() {
    co_await platform::NextFrame{};
    DropCpInterstitial();
    InterstitialFailEvent.Invoke();
}

}  // namespace Halvane::HyperCasual
