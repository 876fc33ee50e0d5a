#pragma once
// Per-frame and application-lifecycle events for framework services that have no scene object of their own,
// delayed calls in game or real time, and routines run on the host's persistent object.
#include <cstdint>
#include <functional>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace Tessaril {

class IFrameHostService {
public:
    using InvokeHandle = uint64_t;  // 0 is never a valid handle

    virtual ~IFrameHostService() = default;

    virtual platform::Event<>& Frame() = 0;      // every frame, after the main-thread callbacks
    virtual platform::Event<>& LateFrame() = 0;  // every frame, after all per-frame work
    virtual platform::Event<bool>& ApplicationPause() = 0;
    virtual platform::Event<bool>& ApplicationFocus() = 0;
    virtual platform::Event<>& ApplicationQuit() = 0;
    virtual platform::Event<>& Disable() = 0;

    // Runs `callback` once after `seconds` of real time / of scaled game time, on the main thread.
    virtual InvokeHandle InvokeAfterRealtime(std::function<void()> callback, float seconds) = 0;
    virtual InvokeHandle InvokeAfter(std::function<void()> callback, float seconds) = 0;
    virtual void CancelInvokeAfter(InvokeHandle handle) = 0;

    // Runs a routine on the host's object; `callback` runs when it has ended (not when it is stopped).
    virtual platform::Ref<platform::RoutineState> StartRoutine(platform::Routine routine,
                                                               std::function<void()> callback) = 0;
    platform::Ref<platform::RoutineState> StartRoutine(platform::Routine routine) {
        return StartRoutine(std::move(routine), {});
    }
    virtual void StopRoutine(const platform::Ref<platform::RoutineState>& routine) = 0;
};

}  // namespace Tessaril
