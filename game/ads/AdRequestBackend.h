#pragma once
// What stands behind the game's advertisement facade (SDKWrapper): something that can show a rewarded video or
// an interstitial and answers with exactly one of the callbacks it was given. The publisher kit's implementation
// is installed with SDKWrapper::SetBackend; without one the facade shows nothing and answers at once.
#include <functional>
#include <string>

namespace dunmere {

class AdRequestBackend {
public:
    using Action = std::function<void()>;  // any of them may be empty

    virtual ~AdRequestBackend() = default;

    // Nothing ready: `failed` inside the call. Shown: game time is paused while it is up, and later exactly one of
    // `finished` (completed view), `skipped` (cancelled) or `failed` (did not show; never inside the call) runs.
    virtual void ShowRewarded(const std::string& placementName, Action finished, Action skipped, Action failed) = 0;
    // Not offered: `close` inside the call. Shown: `close` when it closes, `failed` when it fails to show.
    virtual void ShowInterstitial(const std::string& placementName, Action close, Action failed) = 0;
    // Whether a full-screen advertisement requested through the facade is pending.
    virtual bool IsAdVideoActive() const = 0;
};

}  // namespace dunmere
