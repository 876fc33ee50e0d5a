/*
 * Chooses between a mediation interstitial and a cross-promotion one for each request, and reports
 * both through the same events. ShowInterstitial makes the choice, and the two Subscribe methods
 * translate the source's events. A cross-promotion ad is used once: after it closes or fails it is
 * dropped on the next frame. The banner hidden for such an ad is remembered in showBannerAgain and
 * restored on close.
 */
#include "kit/InterstitialMechanism.h"

#include "kit/BannerMechanism.h"
#include "kit/QXSDK.h"
#include "kit/providers/IAdsProvider.h"

namespace Halvane::HyperCasual {

void InterstitialMechanism::SubscribeToCpAd(Tessaril::CrossPromo::IAd& ad) {
    cp_ += ad.Clicked.Add([this] { InterstitialClickEvent.Invoke(); });
    cp_ += ad.Shown.Add([this] {
        if (BannerMechanism::BannerOnScreen()) {
            QXSDK::HideBanner();
            showBannerAgain = true;
        }
        InterstitialDisplayEvent.Invoke(lastPlacement);
    });
    // Dropping the ad destroys it and clears these subscriptions, so it waits a frame instead of
    // happening inside the ad's own event.
    cp_ += ad.Hidden.Add([this] { StartCoroutine(CpClosedNextFrame()); });
    cp_ += ad.ShowFailed.Add([this] { StartCoroutine(CpFailedNextFrame()); });
}

void InterstitialMechanism::SubscribeToProvider(IAdsProvider& provider) {
    provider_ += provider.EndOfAdEvent().Add([this] { BannerBackAndClose(); });
    provider_ += provider.InterstitialClickedEvent().Add([this] { InterstitialClickEvent.Invoke(); });
    provider_ += provider.InterstitialDisplayEvent().Add(
        [this](const std::string& placement) { InterstitialDisplayEvent.Invoke(placement); });
    provider_ += provider.AdFailEvent().Add([this] { InterstitialFailEvent.Invoke(); });
}

// Not a pure query: when mediation has nothing and no cross-promotion ad is held, it tries to load
// one and keeps it for the coming show.
bool InterstitialMechanism::IsInterstitialReady(const std::string& placement) {
    if (adsProvider_ && adsProvider_->IsInterstitialReady(placement)) return true;
    if (cpAd_) return true;
    LoadCpAd();
    return cpAd_ != nullptr;
}

void InterstitialMechanism::ShowInterstitial(const std::string& placement) {
    lastPlacement = placement;
    // With an interval of 3, two mediation ads bring the counter to 2, and 2 + 1 >= 3 makes the
    // third show cross-promotion. If no such ad is available the counter keeps growing, so >=
    // retries on the next show.
    const bool crossPromoTurn = cpInterval_ > 0 && normalAdsCounter + 1 >= cpInterval_;
    if (crossPromoTurn) {
        if (!cpAd_) LoadCpAd();
        if (cpAd_) {
            ShowCpInterstitial();
            return;
        }
    }
    if (adsProvider_ && adsProvider_->IsInterstitialReady(placement)) {
        ++normalAdsCounter;
        adsProvider_->ShowAdWithLocation(placement);
        return;
    }
    // Fallback when mediation is not ready. An interval of 0 gives cross-promotion no regular turn
    // but still allows it here; a negative one rules it out.
    if (cpInterval_ >= 0) {
        if (!cpAd_) LoadCpAd();
        if (cpAd_) {
            ShowCpInterstitial();
            return;
        }
    }
    // Failure is reported a frame later, so the caller never gets the event from within its own
    // ShowInterstitial call.
    StartCoroutine(FailNextFrame());
}

void InterstitialMechanism::StartCachingInterstitial() {
    if (adsProvider_) adsProvider_->StartCachingInterstitial();
}

void InterstitialMechanism::ShowCpInterstitial() {
    normalAdsCounter = 0;
    // Keep the ad alive through Show: its events may drop it.
    std::shared_ptr<Tessaril::CrossPromo::IAd> ad = cpAd_;
    ad->Show();
}

void InterstitialMechanism::BannerBackAndClose() {
    if (showBannerAgain) {
        // Cleared before the banner is requested, so one hide leads to one restore.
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
    DropCpAd();
    BannerBackAndClose();
}

platform::Routine InterstitialMechanism::CpFailedNextFrame() {
    co_await platform::NextFrame{};
    DropCpAd();
    InterstitialFailEvent.Invoke();
}

}  // namespace Halvane::HyperCasual
