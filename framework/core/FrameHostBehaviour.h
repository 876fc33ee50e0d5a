#pragma once
// The behaviour on the frame-host service's persistent object: each frame it first runs the callbacks queued for
// the main thread, then the service's Frame event and due delayed calls; it forwards late frames, pause, focus,
// quit and disable.
#include "platform/core/Component.h"

namespace Tessaril {

class FrameHostService;

class FrameHostBehaviour : public platform::Behaviour {
public:
    FrameHostService* service = nullptr;  // set by the service; cleared when it lets go of the object

protected:
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

public:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

}  // namespace Tessaril
