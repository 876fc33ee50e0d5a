/*
 * A rewarded request goes either to the ads provider or to a cross-promotion ad, and both sources
 * end in the same On... operations, so listeners need not know which one played. ShowRewarded
 * makes the choice from cpInterval_ and normalAdsCounter, and ShowCpRewarded resets that counter.
 * Cross-promotion outcomes wait a frame before they are raised, after which the used ad is dropped
 * and the next one loaded.
 */
#include "kit/RewardedMechanism.h"

#include "kit/providers/IAdsProvider.h"

namespace Halvane::HyperCasual {

void RewardedMechanism::SubscribeToCpAd(Tessaril::CrossPromo::Rewarded& ad) {
    cp_ += ad.Clicked.Add([this] { OnVideoClickEvent(); });
    // The cross-promotion event carries no placement, so the one stored by ShowRewarded is
    // reported.
    cp_ += ad.Shown.Add([this] { OnVideoDisplayEvent(lastPlacement); });
    // The grant is read now: the ad may be reused or destroyed before the next frame.
    cp_ += ad.Hidden.Add([this] {
        const bool granted = cpAd_ && cpAd_->GrantReward;
        StartCoroutine(CpClosedNextFrame(granted));
    });
    cp_ += ad.ShowFailed.Add([this] { StartCoroutine(CpFailedNextFrame()); });
}

void RewardedMechanism::SubscribeToProvider(IAdsProvider& provider) {
    provider_ += provider.VideoCachedSuccessfulEvent().Add([this] { OnVideoCachedSuccessfulEvent(); });
    provider_ += provider.VideoDisplayEvent().Add([this](const std::string& p) { OnVideoDisplayEvent(p); });
    provider_ += provider.VideoSuccessEvent().Add([this] { OnVideoSuccessEvent(); });
    provider_ += provider.VideoFailEvent().Add([this](const std::string& p) { OnVideoFailEvent(p); });
    provider_ += provider.VideoCaneceledEvent().Add([this] { OnVideoCanceledEvent(); });
    provider_ += provider.VideoClickEvent().Add([this] { OnVideoClickEvent(); });
}

bool RewardedMechanism::IsRewardedReady(const std::string& placement) {
    if (adsProvider_) return adsProvider_->IsVideoAvailable(placement);
    if (cpAd_) return true;
    LoadCpAd();
    return cpAd_ != nullptr;
}

bool RewardedMechanism::IsRewardedShowed() { return adsProvider_ && adsProvider_->IsVideoShowed(); }

void RewardedMechanism::ShowRewarded(const std::string& placement) {
    lastPlacement = placement;
    // With an interval of 3, two provider videos raise the counter to 2; the third request finds 2
    // + 1 >= 3 and tries cross-promotion. If no such ad can be loaded, the request falls through
    // to the provider and the next one tries again.
    if (cpInterval_ > 0 && normalAdsCounter + 1 >= cpInterval_ && ShowCpRewarded()) return;
    if (!adsProvider_ || !adsProvider_->IsVideoAvailable(placement)) {
        // An interval of 0 skips the scheduled turn above but still lets cross-promotion stand in
        // here; a negative one rules out both.
        if (cpInterval_ >= 0 && ShowCpRewarded()) return;
        StartCoroutine(FailNextFrame(lastPlacement));
        return;
    }
    ++normalAdsCounter;
    adsProvider_->ShowVideo(placement);
}

bool RewardedMechanism::ShowCpRewarded() {
    if (!cpAd_) LoadCpAd();
    if (!cpAd_) return false;
    normalAdsCounter = 0;
    std::shared_ptr<Tessaril::CrossPromo::Rewarded> ad = cpAd_;  // its events may drop it
    ad->Show();
    return true;
}

// The placement is taken by value because the coroutine outlives the call, and a reference could
// dangle by the next frame.
platform::Routine RewardedMechanism::FailNextFrame(std::string placement) {
    co_await platform::NextFrame{};
    OnVideoFailEvent(placement);
}

platform::Routine RewardedMechanism::CpClosedNextFrame(bool granted) {
    co_await platform::NextFrame{};
    if (granted)
        OnVideoSuccessEvent();
    else
        OnVideoCanceledEvent();
    DropCpAd();
    LoadCpAd();
}

platform::Routine RewardedMechanism::CpFailedNextFrame() {
    co_await platform::NextFrame{};
    OnVideoFailEvent(lastPlacement);
    DropCpAd();
    LoadCpAd();
}

}  // namespace Halvane::HyperCasual
