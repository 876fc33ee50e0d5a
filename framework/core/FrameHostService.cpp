/*
 * Links engine frames to framework services through a behaviour on a persistent object, which
 * keeps a raw pointer back to this service. Initialize makes that link and must precede
 * StartRoutine, which otherwise starts nothing; Deinitialize cuts it and drops pending calls.
 * Timed calls collect in one list, and OnFrame takes out the due ones after raising the frame
 * event.
 */
#include "framework/core/FrameHostService.h"

#include <algorithm>

#include "framework/core/FrameHostBehaviour.h"
#include "framework/core/ThreadUtility.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace Tessaril {

namespace {
// Both parameters are taken by value so that they live in the coroutine's own frame, since the
// awaited routine can outlast the StartRoutine call.
platform::Routine RunThen(platform::Routine routine, std::function<void()> callback) {
    co_await routine;
    if (callback) callback();
}
}  // namespace

FrameHostService::FrameHostService() = default;

FrameHostService::~FrameHostService() {
    // The host object can outlive this service, so its raw back pointer must be cleared.
    if (FrameHostBehaviour* b = behaviour_.get()) b->service = nullptr;
}

void FrameHostService::Initialize() {
    ThreadUtility::SetMainThreadId();
    if (!behaviour_) {
        platform::GameObject& host = platform::GameObject::Create(ObjectName);
        platform::KeepAcrossLoads(host);
        FrameHostBehaviour& b = host.AddComponent<FrameHostBehaviour>();
        b.service = this;
        behaviour_ = platform::Ref<FrameHostBehaviour>(&b);
    }
    SetIsInitialized(true);
}

void FrameHostService::Deinitialize() {
    if (FrameHostBehaviour* b = behaviour_.get()) {
        b->service = nullptr;
        platform::Destroy(&b->gameObject());
    }
    behaviour_.reset();
    delayed_.clear();
    SetIsInitialized(false);
}

void FrameHostService::OnFrame() {
    // Subscribers run first, so a zero-delay call they schedule is already due when the list is
    // checked below.
    frame_();
    RunDueCalls();
}

void FrameHostService::OnLateFrame() { lateFrame_(); }

IFrameHostService::InvokeHandle FrameHostService::Schedule(std::function<void()> callback, float seconds,
                                                           bool realtime) {
    // The 0 returned here matches no entry in CancelInvokeAfter, because handles count up from 1.
    if (!callback) return 0;
    double now = realtime ? platform::Time::realtimeSinceStartup() : platform::Time::time();
    InvokeHandle handle = nextHandle_++;
    // A negative delay counts as zero: at time 12.0, -1 gives a due time of 12.0 and 2.5 gives
    // 14.5.
    delayed_.push_back({handle, realtime, now + std::max(0.0f, seconds), std::move(callback)});
    return handle;
}

IFrameHostService::InvokeHandle FrameHostService::InvokeAfterRealtime(std::function<void()> callback, float seconds) {
    return Schedule(std::move(callback), seconds, true);
}

IFrameHostService::InvokeHandle FrameHostService::InvokeAfter(std::function<void()> callback, float seconds) {
    return Schedule(std::move(callback), seconds, false);
}

void FrameHostService::CancelInvokeAfter(InvokeHandle handle) {
    std::erase_if(delayed_, [handle](const Delayed& d) { return d.handle == handle; });
}

void FrameHostService::RunDueCalls() {
    if (delayed_.empty()) return;
    double gameNow = platform::Time::time();
    double realNow = platform::Time::realtimeSinceStartup();
    // Take the due calls out first: a callback may schedule or cancel others.
    std::vector<Delayed> due;
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        if (it->dueAt <= (it->realtime ? realNow : gameNow)) {
            due.push_back(std::move(*it));
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    // A call scheduled from a callback joins delayed_, not due, so even with zero delay it waits
    // for the next check.
    for (auto& d : due) d.callback();
}

platform::Ref<platform::RoutineState> FrameHostService::StartRoutine(platform::Routine routine,
                                                                     std::function<void()> callback) {
    FrameHostBehaviour* b = behaviour_.get();
    if (!b) return {};
    return b->StartCoroutine(RunThen(std::move(routine), std::move(callback)));
}

void FrameHostService::StopRoutine(const platform::Ref<platform::RoutineState>& routine) {
    if (FrameHostBehaviour* b = behaviour_.get()) b->StopCoroutine(routine);
}

}  // namespace Tessaril
