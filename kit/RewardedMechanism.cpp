#include "kit/RewardedMechanism.h"

#include "kit/CrossPromoAds.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/providers/IAdsProvider.h"

namespace Halvane::HyperCasual {

using Tessaril::CrossPromo::AdUnit;

void RewardedMechanism::Initialize() {
    GetConfiguration();
    remoteFetched_ =
        FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add([this] { GetConfiguration(); });
}

void RewardedMechanism::GetConfiguration() {
    if (std::optional<int> interval = CrossPromoAds::ReadInterval(IntervalKey)) {
        cpRewardedInterval = *interval;
        if (cpRewardedInterval > 0 && !cpRewarded) LoadCpRewarded();
    }
}

void RewardedMechanism::LoadCpRewarded() {
    if (cpRewardedInterval < 0) return;
    cpRewarded = std::dynamic_pointer_cast<Tessaril::CrossPromo::Rewarded>(CrossPromoAds::GetAd(AdUnit::Rewarded));
    if (!cpRewarded) return;
    cp_ += cpRewarded->Clicked.Add([this] { OnVideoClickEvent(); });
    cp_ += cpRewarded->Shown.Add([this] { OnVideoDisplayEvent(lastPlacement); });
    // The grant is read now: the ad may be reused or destroyed before the next frame.
    cp_ += cpRewarded->Hidden.Add([this] {
        const bool granted = cpRewarded && cpRewarded->GrantReward;
        StartCoroutine(CpClosedNextFrame(granted));
    });
    cp_ += cpRewarded->ShowFailed.Add([this] { StartCoroutine(CpFailedNextFrame()); });
}

void RewardedMechanism::SetAdsProvider(IAdsProvider* provider) {
    if (adsProvider_ || !provider) return;
    adsProvider_ = provider;
    provider_ += provider->VideoCachedSuccessfulEvent().Add([this] { OnVideoCachedSuccessfulEvent(); });
    provider_ += provider->VideoDisplayEvent().Add([this](const std::string& p) { OnVideoDisplayEvent(p); });
    provider_ += provider->VideoSuccessEvent().Add([this] { OnVideoSuccessEvent(); });
    provider_ += provider->VideoFailEvent().Add([this](const std::string& p) { OnVideoFailEvent(p); });
    provider_ += provider->VideoCaneceledEvent().Add([this] { OnVideoCanceledEvent(); });
    provider_ += provider->VideoClickEvent().Add([this] { OnVideoClickEvent(); });
}

bool RewardedMechanism::IsRewardedReady(const std::string& placement) {
    if (adsProvider_) return adsProvider_->IsVideoAvailable(placement);
    if (cpRewarded) return true;
    LoadCpRewarded();
    return cpRewarded != nullptr;
}

bool RewardedMechanism::IsRewardedShowed() { return adsProvider_ && adsProvider_->IsVideoShowed(); }

void RewardedMechanism::ShowRewarded(const std::string& placement) {
    lastPlacement = placement;
    if (cpRewardedInterval > 0 && normalAdsCounter + 1 >= cpRewardedInterval && ShowCpRewarded()) return;
    if (!adsProvider_ || !adsProvider_->IsVideoAvailable(placement)) {
        if (cpRewardedInterval >= 0 && ShowCpRewarded()) return;
        StartCoroutine(FailNextFrame(lastPlacement));
        return;
    }
    ++normalAdsCounter;
    adsProvider_->ShowVideo(placement);
}

bool RewardedMechanism::ShowCpRewarded() {
    if (!cpRewarded) LoadCpRewarded();
    if (!cpRewarded) return false;
    normalAdsCounter = 0;
    std::shared_ptr<Tessaril::CrossPromo::Rewarded> ad = cpRewarded;  // its events may drop it
    ad->Show();
    return true;
}

void RewardedMechanism::DropCpRewarded() {
    cp_.Clear();
    if (std::shared_ptr<Tessaril::CrossPromo::Rewarded> ad = std::move(cpRewarded)) ad->Destroy();
    cpRewarded = nullptr;
}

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
    DropCpRewarded();
    LoadCpRewarded();
}

platform::Routine RewardedMechanism::CpFailedNextFrame() {
    co_await platform::NextFrame{};
    OnVideoFailEvent(lastPlacement);
    DropCpRewarded();
    LoadCpRewarded();
}

}  // namespace Halvane::HyperCasual
