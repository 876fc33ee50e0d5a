#pragma once
// Keeps a world-space panel turned to the camera, after the camera has moved in the frame.
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace dunmere {

class UILookAtCamera : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> camTransform;  // the camera controller's, taken when it starts

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace dunmere
