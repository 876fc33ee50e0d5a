#pragma once
// The frame-host service: creates one persistent object ("FrameHost", kept across scene loads) whose behaviour
// drains ThreadUtility's queue and then raises Frame every frame, and forwards the late-frame and lifecycle
// notifications. Delayed calls are kept here and checked every frame.
#include <string>
#include <vector>

#include "framework/core/CoreService.h"
#include "framework/core/IFrameHostService.h"
#include "platform/core/Ref.h"

namespace Tessaril {

class FrameHostBehaviour;

class FrameHostService : public CoreService, public IFrameHostService {
public:
    static constexpr const char* ObjectName = "FrameHost";

    FrameHostService();
    ~FrameHostService() override;

    void Initialize() override;
    void Deinitialize() override;

    platform::Event<>& Frame() override { return frame_; }
    platform::Event<>& LateFrame() override { return lateFrame_; }
    platform::Event<bool>& ApplicationPause() override { return applicationPause_; }
    platform::Event<bool>& ApplicationFocus() override { return applicationFocus_; }
    platform::Event<>& ApplicationQuit() override { return applicationQuit_; }
    platform::Event<>& Disable() override { return disable_; }

    InvokeHandle InvokeAfterRealtime(std::function<void()> callback, float seconds) override;
    InvokeHandle InvokeAfter(std::function<void()> callback, float seconds) override;
    void CancelInvokeAfter(InvokeHandle handle) override;

    using IFrameHostService::StartRoutine;
    platform::Ref<platform::RoutineState> StartRoutine(platform::Routine routine,
                                                       std::function<void()> callback) override;
    void StopRoutine(const platform::Ref<platform::RoutineState>& routine) override;

    // The host object's behaviour (empty before Initialize and after the object is gone).
    platform::Ref<FrameHostBehaviour> behaviour() const { return behaviour_; }

private:
    friend class FrameHostBehaviour;
    void OnFrame();
    void OnLateFrame();

    struct Delayed {
        InvokeHandle handle;
        bool realtime;
        double dueAt;  // seconds on the game or real clock
        std::function<void()> callback;
    };
    InvokeHandle Schedule(std::function<void()> callback, float seconds, bool realtime);
    void RunDueCalls();

    platform::Ref<FrameHostBehaviour> behaviour_;
    std::vector<Delayed> delayed_;
    InvokeHandle nextHandle_ = 1;
    platform::Event<> frame_, lateFrame_, applicationQuit_, disable_;
    platform::Event<bool> applicationPause_, applicationFocus_;
};

}  // namespace Tessaril
