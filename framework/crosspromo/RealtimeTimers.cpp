/*
 * Keeps a list of callbacks with due times and runs the due ones from a main-thread frame hook.
 * The hook captures this, so the destructor removes it.
 */
#include "framework/crosspromo/RealtimeTimers.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Time.h"

namespace Tessaril::CrossPromo {

RealtimeTimers::RealtimeTimers() : context_(&platform::EngineContext::Current()) {
    hook_ = context_->AddHook(platform::FramePhase::MainThreadCallbacks, [this] { Tick(); });
}

RealtimeTimers::~RealtimeTimers() { context_->RemoveHook(hook_); }

RealtimeTimers& RealtimeTimers::Current() { return platform::EngineContext::Current().Get<RealtimeTimers>(); }

void RealtimeTimers::After(float seconds, std::function<void()> callback) {
    // An empty callback is dropped here, since calling one in Tick would throw.
    if (!callback) return;
    timers_.push_back({platform::Time::realtimeSinceStartup() + seconds, std::move(callback)});
}

void RealtimeTimers::Tick() {
    if (timers_.empty()) return;
    const double now = platform::Time::realtimeSinceStartup();
    // Calls due now are taken first: a call may add timers, which wait for a later frame.
    std::vector<std::function<void()>> due;
    // Due calls keep the order in which they were added, not that of their due times: timers added
    // for 3 s and then 2 s, both due in one frame, run in that order.
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(it->callback));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& fn : due) fn();
}

}  // namespace Tessaril::CrossPromo
