#pragma once
// The facade's requests answered by the publisher kit: decides whether an interstitial may show at all (remote
// switch, readiness, time interval and frequency, first-interstitial rule, checked in that order), pauses game
// time while a full-screen ad is up, and turns the kit's global ad outcomes into the one-shot callbacks of the
// requests pending. Counters restart at every launch; nothing here is stored.
#include <vector>

#include "game/ads/AdRequestBackend.h"
#include "platform/core/Event.h"

namespace dunmere {

class KitAdRequests : public AdRequestBackend {
public:
    static constexpr float FirstInterstitialTime = 90.0f;  // game seconds since launch

    // Subscribes to the kit's outcome events; the kit itself is started by the facade.
    KitAdRequests();

    void ShowRewarded(const std::string& placementName, Action finished, Action skipped, Action failed) override;
    void ShowInterstitial(const std::string& placementName, Action close, Action failed) override;
    bool IsAdVideoActive() const override { return isAdVideoActive; }

    bool isAdVideoActive = false;
    std::vector<Action> RewardedFinishedAction, RewardedSkippedAction, RewardedFailedAction;
    std::vector<Action> InterstitialCloseAction, InterstitialFailedAction;
    float interstitialTime = FirstInterstitialTime;  // game time from which the time condition holds
    int interstitialFrequency = 0;                   // eligible requests, for the frequency condition
    int firstIntCount = 1;                           // eligible requests, for the first-interstitial rule

    // The time and frequency condition joined by the remote dependency ("AND", "OR"; anything else fails).
    bool CheckInterstitial();
    bool CheckFirstSession();

private:
    void OnRewarded(std::vector<Action>& which);
    void OnInterstitial(std::vector<Action>& which);

    platform::SubscriptionSet kitEvents_;
};

}  // namespace dunmere
