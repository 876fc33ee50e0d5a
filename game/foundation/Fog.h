#pragma once
// A fog plane that keeps its authored distance from the main camera along the world's z axis, so the far edge of
// the world always fades the same way while the camera follows the player.
#include "platform/core/Component.h"
#include "platform/render/Camera.h"

namespace dunmere {

class Fog : public platform::Behaviour {
public:
    platform::Ref<platform::Camera> mainCamera;  // taken when the fog starts
    float offsetZ = 0;                           // fog z minus camera z, world units

protected:
    void Start() override;
    void LateUpdate() override;
};

}  // namespace dunmere
