#pragma once
// Between the kit's rewarded calls and the ads provider: every n-th rewarded video (n from remote
// "NopaRewardedInterval") is a cross-promotion one, and one stands in when the mediation SDK has none to show.
// Its events are raised through six overridable operations; failures come one frame after the request.
#include <memory>
#include <string>

#include "framework/crosspromo/Rewarded.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace Halvane::HyperCasual {

class IAdsProvider;

class RewardedMechanism : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "RewardedMechanism";
    static constexpr const char* IntervalKey = "NopaRewardedInterval";

    platform::Event<> VideoCachedSuccessfulEvent;
    platform::Event<std::string> VideoDisplayEvent;
    platform::Event<> VideoSuccessEvent;
    platform::Event<std::string> VideoFailEvent;
    platform::Event<> VideoCanceledEvent;
    platform::Event<> VideoClickEvent;

    int normalAdsCounter = 0;
    int cpRewardedInterval = -1;  // below 0: no cross-promotion videos
    std::shared_ptr<Tessaril::CrossPromo::Rewarded> cpRewarded;
    std::string lastPlacement;

    void Initialize();
    IAdsProvider* AdsProvider() const { return adsProvider_; }
    // Only the first provider counts.
    void SetAdsProvider(IAdsProvider* provider);

    // With a provider, exactly its answer; only without one does a cross-promotion video count.
    bool IsRewardedReady(const std::string& placement);
    bool IsRewardedShowed();
    void ShowRewarded(const std::string& placement);
    bool IsCpRewardedReady() const { return cpRewarded != nullptr; }

protected:
    virtual void OnVideoCachedSuccessfulEvent() { VideoCachedSuccessfulEvent.Invoke(); }
    virtual void OnVideoDisplayEvent(const std::string& placement) { VideoDisplayEvent.Invoke(placement); }
    virtual void OnVideoSuccessEvent() { VideoSuccessEvent.Invoke(); }
    virtual void OnVideoFailEvent(const std::string& placement) { VideoFailEvent.Invoke(placement); }
    virtual void OnVideoCanceledEvent() { VideoCanceledEvent.Invoke(); }
    virtual void OnVideoClickEvent() { VideoClickEvent.Invoke(); }

private:
    void GetConfiguration();
    void LoadCpRewarded();
    bool ShowCpRewarded();
    void DropCpRewarded();
    platform::Routine FailNextFrame(std::string placement);
    platform::Routine CpClosedNextFrame(bool granted);
    platform::Routine CpFailedNextFrame();

    IAdsProvider* adsProvider_ = nullptr;  // lives on a sibling under the kit's root
    platform::Subscription remoteFetched_;
    platform::SubscriptionSet provider_;
    platform::SubscriptionSet cp_;
};

}  // namespace Halvane::HyperCasual
