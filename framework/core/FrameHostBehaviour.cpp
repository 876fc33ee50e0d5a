#include "framework/core/FrameHostBehaviour.h"

#include "framework/core/FrameHostService.h"
#include "framework/core/ThreadUtility.h"

namespace Tessaril {

void FrameHostBehaviour::Update() {
    // Work finished on other threads first, so this frame's listeners see its results.
    ThreadUtility::InvokeAwaitingCallbacks();
    if (service) service->OnFrame();
}

void FrameHostBehaviour::LateUpdate() {
    if (service) service->OnLateFrame();
}

void FrameHostBehaviour::OnDisable() {
    if (service) service->Disable()();
}

void FrameHostBehaviour::OnApplicationPause(bool paused) {
    if (!service) return;
    service->ApplicationPause()(paused);
    // The platform has no separate focus notification: a paused application has lost focus.
    service->ApplicationFocus()(!paused);
}

void FrameHostBehaviour::OnApplicationQuit() {
    if (service) service->ApplicationQuit()();
}

}  // namespace Tessaril
