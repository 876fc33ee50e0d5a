/*
 * A show request stores its callbacks in one list per outcome, hands the placement to the kit and
 * sets the game's time scale to 0. When the kit raises an outcome event, the handler takes the
 * matching list, empties the lists of that ad kind, sets the time scale back to 1 and only then
 * runs the callbacks. A request turned down at the start is answered inside the call and leaves
 * the time scale alone. Both ad kinds share the interstitial timing: a rewarded video can push it
 * back, and each interstitial outcome restarts it.
 */
#include "game/ads/KitAdRequests.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "kit/QXSDK.h"
#include "kit/RemoteData.h"
#include "platform/core/Time.h"

namespace dunmere {

using Halvane::HyperCasual::QXSDK;
using Halvane::HyperCasual::RemoteData;

namespace {

// Requests store their callbacks unchecked, so a list may hold empty ones; they are skipped here.
void RunAll(const std::vector<AdRequestBackend::Action>& actions) {
    for (const auto& action : actions)
        if (action) action();
}

// The dependency as the remote configuration holds it, trimmed and upper-cased ("AND" when absent): a value the
// typed reading would replace by its default must still switch interstitials off here.
std::string RawDependency() {
    // For example " or " ends up as "OR".
    std::string value = QXSDK::GetRemoteParameter("INTERSTITIAL_AD_INTERVAL_DEPENDENCY");
    const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    value.erase(value.begin(), std::find_if_not(value.begin(), value.end(), blank));
    value.erase(std::find_if_not(value.rbegin(), value.rend(), blank).base(), value.end());
    // A value made only of blanks is empty by now and falls back to the typed reading, just like
    // an absent one.
    if (value.empty()) return RemoteData::INTERSTITIAL_AD_INTERVAL_DEPENDENCY();
    std::transform(value.begin(), value.end(), value.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return value;
}

}  // namespace

KitAdRequests::KitAdRequests() {
    kitEvents_ += QXSDK::VideoSuccessEvent().Add([this] { OnRewarded(RewardedFinishedAction); });
    kitEvents_ += QXSDK::VideoFailEvent().Add([this] { OnRewarded(RewardedFailedAction); });
    kitEvents_ += QXSDK::VideoCancelEvent().Add([this] { OnRewarded(RewardedSkippedAction); });
    kitEvents_ += QXSDK::InterstitialCloseEvent().Add([this] { OnInterstitial(InterstitialCloseAction); });
    kitEvents_ += QXSDK::InterstitialFailEvent().Add([this] { OnInterstitial(InterstitialFailedAction); });
}

void KitAdRequests::ShowRewarded(const std::string& placementName, Action finished, Action skipped, Action failed) {
    // Raised before the readiness check, so a failed callback run on the spot still sees the ad as
    // active; the flag drops only after it returns.
    isAdVideoActive = true;
    if (!QXSDK::IsRewardedReady(placementName)) {
        if (failed) failed();
        isAdVideoActive = false;
        return;
    }
    // Queued behind the caller's callback in each list, so that callback still sees the flag
    // raised.
    const Action done = [this] { isAdVideoActive = false; };
    RewardedFinishedAction.push_back(std::move(finished));
    RewardedFinishedAction.push_back(done);
    RewardedSkippedAction.push_back(std::move(skipped));
    RewardedSkippedAction.push_back(done);
    RewardedFailedAction.push_back(std::move(failed));
    RewardedFailedAction.push_back(done);
    QXSDK::ShowRewarded(placementName);
    platform::Time::SetTimeScale(0);
    if (RemoteData::RV_RESET_INT_QUE()) {
        // A rewarded video also postpones the next interstitial.
        interstitialTime = platform::Time::time() + static_cast<float>(RemoteData::INTERSTITIAL_AD_TIME_INTERVAL());
        // The count starts over: with a frequency of 3, the third counted request from here is the
        // next to meet the frequency condition.
        interstitialFrequency = 0;
    }
}

void KitAdRequests::ShowInterstitial(const std::string& placementName, Action close, Action failed) {
    // In this order: a later check's counter moves only when the earlier checks pass.
    if (!RemoteData::INTERSTITIALS_ACTIVE() || !QXSDK::IsInterstitialReady(placementName) || !CheckInterstitial() ||
        !CheckFirstSession()) {
        // A refusal calls close, not failed, so a flow waiting for the interstitial to end simply
        // goes on.
        if (close) close();
        return;
    }
    const Action done = [this] { isAdVideoActive = false; };
    InterstitialCloseAction.push_back(std::move(close));
    InterstitialCloseAction.push_back(done);
    InterstitialFailedAction.push_back(std::move(failed));
    InterstitialFailedAction.push_back(done);
    isAdVideoActive = true;
    QXSDK::ShowInterstitial(placementName);
    platform::Time::SetTimeScale(0);
}

bool KitAdRequests::CheckInterstitial() {
    // Counted before the conditions are known, so a request refused on time uses up its turn. With
    // "AND" and a frequency of 3, a third request that comes too early leaves the sixth as the
    // next candidate.
    ++interstitialFrequency;
    const bool timeCondition = platform::Time::time() >= interstitialTime;
    const int frequency = RemoteData::INTERSTITIAL_AD_FREQUENCY_INTERVAL();
    // A frequency of 0 or less turns the condition off, which also keeps the modulo from dividing
    // by zero.
    const bool frequencyCondition = frequency > 0 ? interstitialFrequency % frequency == 0 : true;
    const std::string dependency = RawDependency();
    if (dependency == "OR") return timeCondition || frequencyCondition;
    if (dependency == "AND") return timeCondition && frequencyCondition;
    return false;
}

bool KitAdRequests::CheckFirstSession() {
    // The count starts at 1 and stops at the threshold: with a threshold of 3, the first two
    // requests to get here are refused, and the third and all later ones pass.
    if (firstIntCount >= RemoteData::SHOW_FIRST_INT_AT_PLACEMENT()) return true;
    ++firstIntCount;
    return false;
}

void KitAdRequests::OnRewarded(std::vector<Action>& which) {
    // Taken out first: a callback may make the next request, whose callbacks must survive this outcome. Game time
    // runs again before the callbacks, so a request made inside one keeps its pause.
    std::vector<Action> run = std::move(which);
    // Clearing all three lists drops the callbacks for the outcomes that did not happen, and also
    // leaves the moved-from list empty for certain.
    RewardedFinishedAction.clear();
    RewardedSkippedAction.clear();
    RewardedFailedAction.clear();
    platform::Time::SetTimeScale(1);
    RunAll(run);
}

void KitAdRequests::OnInterstitial(std::vector<Action>& which) {
    // Set before the callbacks run, so an interstitial requested inside one already meets the new
    // interval. A failure restarts it as well: at game time 100 with an interval of 30, the time
    // condition holds again from 130.
    interstitialTime = platform::Time::time() + static_cast<float>(RemoteData::INTERSTITIAL_AD_TIME_INTERVAL());
    std::vector<Action> run = std::move(which);
    InterstitialCloseAction.clear();
    InterstitialFailedAction.clear();
    platform::Time::SetTimeScale(1);
    RunAll(run);
}

}  // namespace dunmere
