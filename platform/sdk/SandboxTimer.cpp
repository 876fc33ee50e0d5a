#include "platform/sdk/SandboxTimer.h"

#include <algorithm>

#include "platform/core/EngineContext.h"
#include "platform/core/Time.h"

namespace platform {

SandboxTimer::SandboxTimer() : context_(&EngineContext::Current()) {
    // Answers arrive before any game code of the frame, as a native callback would.
    hook_ = context_->AddHook(FramePhase::MainThreadCallbacks, [this] { RunDue(); });
}

SandboxTimer::~SandboxTimer() { context_->RemoveHook(hook_); }

void SandboxTimer::After(double seconds, std::function<void()> work) {
    if (!work) return;
    SandboxTimer& timer = EngineContext::Current().Get<SandboxTimer>();
    timer.items_.push_back(
        {Time::realtimeSinceStartup() + std::max(0.0, seconds), timer.nextOrder_++, std::move(work)});
}

std::size_t SandboxTimer::PendingCount() {
    SandboxTimer* timer = EngineContext::Current().Find<SandboxTimer>();
    return timer ? timer->items_.size() : 0;
}

void SandboxTimer::RunDue() {
    if (items_.empty()) return;
    const double now = Time::realtimeSinceStartup();
    // Take the due work first: it may schedule more, which waits for a later frame.
    std::vector<Item> due;
    for (auto it = items_.begin(); it != items_.end();) {
        if (it->dueAt <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(),
              [](const Item& a, const Item& b) { return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order; });
    for (Item& item : due) item.work();
}

}  // namespace platform
