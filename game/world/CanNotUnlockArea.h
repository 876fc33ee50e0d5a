#pragma once
// The "cannot be unlocked yet" sign above a gated plot, taken from the spawn registry when it starts.
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace dunmere {

class CanNotUnlockArea : public platform::Behaviour {
public:
    platform::Ref<platform::Prefab> canNotUnlockCanvasTemplate;

protected:
    void Start() override;
};

}  // namespace dunmere
