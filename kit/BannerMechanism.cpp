/*
 * Chooses between the ads provider's banner and a cross-promotion one and swaps them on a timer.
 * ShowBanner picks the kind and restarts the timer; Update repeats that once the refresh time has
 * passed. A full-screen ad takes the banner down, and the kit events subscribed to in Awake bring
 * it back. Across such breaks bannerShouldBeShowed remembers that a banner is wanted, which is why
 * HideBanner must know whether the user asked.
 */
#include "kit/BannerMechanism.h"

#include <charconv>
#include <string>

#include "kit/CrossPromoAds.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/QXSDK.h"
#include "kit/RemoteData.h"
#include "kit/providers/IAdsProvider.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Time.h"

namespace Halvane::HyperCasual {

namespace {

struct BannerMechanismSlot {
    platform::Ref<BannerMechanism> instance;
};

BannerMechanismSlot& Slot() { return platform::EngineContext::Current().Get<BannerMechanismSlot>(); }

// A float in the invariant form, the whole text; the error message otherwise.
bool ParseBannerFloat(const std::string& text, float& value, std::string& error) {
    // from_chars ignores the locale and stops at the first character it cannot use, so "1,5" ends
    // before the comma and is rejected by the end check.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec == std::errc() && ptr == end) return true;
    error = "'" + text + "' is not a number";
    return false;
}

}  // namespace

BannerMechanism* BannerMechanism::Instance() { return Slot().instance.get(); }

bool BannerMechanism::BannerOnScreen() {
    BannerMechanism* banner = Instance();
    return banner && banner->bannerOnScreen;
}

void BannerMechanism::Awake() {
    Slot().instance = this;
    // However a full-screen ad ends, closed, failed, cancelled or rewarded, it must lead to
    // AfterFullscreenAd, or interstitialOnScreen would go on blocking ShowBanner.
    for (platform::Event<>* event : {&QXSDK::InterstitialCloseEvent(), &QXSDK::InterstitialFailEvent(),
                                     &QXSDK::VideoCancelEvent(), &QXSDK::VideoFailEvent(), &QXSDK::VideoSuccessEvent()})
        kitEvents_ += event->Add([this] { AfterFullscreenAd(); });
}

void BannerMechanism::SetAdsProvider(IAdsProvider* provider) {
    adsProvider_ = provider;
    // Drops the previous provider's subscription first, so its banners no longer reach
    // CatchBanner; a null provider leaves none.
    providerBannerShown_.Reset();
    if (provider) providerBannerShown_ = provider->BannerShowEvent().Add([this] { CatchBanner(); });
}

void BannerMechanism::ReadRefreshTime() {
    const std::string text = FirebaseRemoteConfig::GetValueForKey("BannerRefreshTime");
    if (text.empty()) {
        refreshTimer = DefaultRefreshSeconds;
        return;
    }
    float value = 0;
    std::string error;
    // Unreadable text keeps the refresh time used so far, whereas empty text or 0 sets the
    // default.
    if (!ParseBannerFloat(text, value, error)) {
        platform::Debug::LogWarning("nopa banner time refresh parse error: " + error);
        return;
    }
    refreshTimer = value == 0 ? DefaultRefreshSeconds : value;
}

void BannerMechanism::ReadInterval() {
    const std::string text = FirebaseRemoteConfig::GetValueForKey("NopaBannerInterval");
    // Reset first, so empty or unreadable text means no cross-promotion banners.
    interval = 0;
    if (text.empty()) return;
    if (std::optional<int> parsed = RemoteData::ParseInt(text))
        interval = *parsed;
    else
        platform::Debug::LogWarning("jes banner config parse error: '" + text + "' is not an integer");
}

void BannerMechanism::ShowBanner() {
    if (!QXSDK::initializationComplete() || bannerOnScreen || interstitialOnScreen) return;
    // Clears what an earlier banner left behind. It also withdraws the wish for a banner, so the
    // flag has to be set again after it.
    HideBanner(true);
    bannerShouldBeShowed = true;
    ReadRefreshTime();
    timerRunning = true;
    timer = platform::Time::realtimeSinceStartup();
    ReadInterval();

    // With an interval of 3, counts 0, 3 and 6 give a cross-promotion banner and the others the
    // provider's. Both kinds raise the count.
    if (interval > 0 && count % interval == 0) {
        nopaOnScreen = true;
        if (!currentlyDisplayedCrossPromoBanner)
            currentlyDisplayedCrossPromoBanner = CrossPromoAds::GetAd(Tessaril::CrossPromo::AdUnit::Banner);
        if (std::shared_ptr<Tessaril::CrossPromo::IAd> ad = currentlyDisplayedCrossPromoBanner) {
            // Subscribed before Show, so that a Shown event raised during that call is still
            // passed on.
            crossPromoShown_ = ad->Shown.Add([this] { BannerShown.Invoke(); });
            ad->Show();
        }
        if (adsProvider_) adsProvider_->HideBanner();
        bannerOnScreen = true;
        ++count;
        return;
    }
    if (adsProvider_) {
        adsProvider_->ShowBanner();
        bannerOnScreen = true;
        ++count;
        return;
    }
    // Calls made while no provider is set share one waiting routine instead of each starting its
    // own.
    if (!bannerQueued) {
        bannerQueued = true;
        StartCoroutine(ShowWhenProviderSet());
    }
}

platform::Routine BannerMechanism::ShowWhenProviderSet() {
    while (!adsProvider_) co_await platform::WaitForSecondsRealtime{1.0f};
    adsProvider_->ShowBanner();
    bannerQueued = false;
}

void BannerMechanism::Update() {
    if (!timerRunning || platform::Time::realtimeSinceStartup() - timer <= refreshTimer) return;
    // With no cross-promotion banners the mediation SDK refreshes its own banner.
    if (interval == 0) return;
    // ShowBanner returns at once while a banner is on screen, so the old one goes first; passing
    // false keeps the wish for a banner.
    HideBanner(false);
    ShowBanner();
}

void BannerMechanism::HideBanner(bool userAction) {
    // Must run before nopaOnScreen is cleared and before ShowBanner restarts the timer, or this
    // stretch of display time would be lost.
    if (nopaOnScreen) nopaBannerTime += platform::Time::realtimeSinceStartup() - timer;
    if (userAction) bannerShouldBeShowed = false;
    bannerOnScreen = false;
    nopaOnScreen = false;
    timerRunning = false;
    crossPromoShown_.Reset();
    if (std::shared_ptr<Tessaril::CrossPromo::IAd> ad = currentlyDisplayedCrossPromoBanner) {
        // Display time adds up over several showings. With a refresh time of 30, an ad hidden
        // after 12 seconds is kept and shown again; another 20 seconds make 32, so it is destroyed
        // and the next turn fetches a new one.
        if (nopaBannerTime > refreshTimer) {
            currentlyDisplayedCrossPromoBanner = nullptr;
            nopaBannerTime = 0;
            ad->Destroy();
        } else {
            ad->Hide();
        }
    }
    if (adsProvider_) adsProvider_->HideBanner();
}

void BannerMechanism::FullscreenAdShowed() {
    interstitialOnScreen = true;
    if (bannerOnScreen) HideBanner(false);
}

void BannerMechanism::AfterFullscreenAd() {
    // Cleared before ShowBanner, which refuses to run while it is set.
    interstitialOnScreen = false;
    if (bannerShouldBeShowed && !bannerOnScreen) ShowBanner();
}

void BannerMechanism::CatchBanner() {
    // A provider banner that appears during a cross-promotion one is hidden again, so the two do
    // not show together.
    if (nopaOnScreen && adsProvider_) adsProvider_->HideBanner();
}

}  // namespace Halvane::HyperCasual
