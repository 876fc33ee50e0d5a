#pragma once
// Between the kit's rewarded calls and the ads provider: every n-th rewarded video (n from remote
// "NopaRewardedInterval") is a cross-promotion one, and one stands in when the mediation SDK has none to show.
// Its events are raised through six overridable operations; failures come one frame after the request.
#include <memory>
#include <string>

#include "framework/crosspromo/Rewarded.h"
#include "kit/CrossPromoMechanism.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace Halvane::HyperCasual {

class RewardedMechanism : public CrossPromoMechanism<Tessaril::CrossPromo::Rewarded> {
public:
    static constexpr const char* ObjectName = "RewardedMechanism";
    static constexpr const char* IntervalKey = "NopaRewardedInterval";

    RewardedMechanism() : CrossPromoMechanism(IntervalKey, Tessaril::CrossPromo::AdUnit::Rewarded) {}

    platform::Event<> VideoCachedSuccessfulEvent;
    platform::Event<std::string> VideoDisplayEvent;
    platform::Event<> VideoSuccessEvent;
    platform::Event<std::string> VideoFailEvent;
    platform::Event<> VideoCanceledEvent;
    platform::Event<> VideoClickEvent;

    int& cpRewardedInterval = cpInterval_;  // below 0: no cross-promotion videos
    std::shared_ptr<Tessaril::CrossPromo::Rewarded>& cpRewarded = cpAd_;

    // With a provider, exactly its answer; only without one does a cross-promotion video count.
    bool IsRewardedReady(const std::string& placement);
    bool IsRewardedShowed();
    void ShowRewarded(const std::string& placement);
    bool IsCpRewardedReady() const { return cpAd_ != nullptr; }

protected:
    virtual void OnVideoCachedSuccessfulEvent() { VideoCachedSuccessfulEvent.Invoke(); }
    virtual void OnVideoDisplayEvent(const std::string& placement) { VideoDisplayEvent.Invoke(placement); }
    virtual void OnVideoSuccessEvent() { VideoSuccessEvent.Invoke(); }
    virtual void OnVideoFailEvent(const std::string& placement) { VideoFailEvent.Invoke(placement); }
    virtual void OnVideoCanceledEvent() { VideoCanceledEvent.Invoke(); }
    virtual void OnVideoClickEvent() { VideoClickEvent.Invoke(); }

    void SubscribeToProvider(IAdsProvider& provider) override;
    void SubscribeToCpAd(Tessaril::CrossPromo::Rewarded& ad) override;

private:
    bool ShowCpRewarded();
    platform::Routine FailNextFrame(std::string placement);
    platform::Routine CpClosedNextFrame(bool granted);
    platform::Routine CpFailedNextFrame();
};

}  // namespace Halvane::HyperCasual
