#include "game/foundation/Fog.h"

#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void Fog::Start() {
    mainCamera = platform::Camera::main();
    if (!mainCamera) return;
    // Measured from the camera to the fog: adding it back to the camera's z keeps the fog where it was authored
    // relative to the camera (the other way round would mirror it behind the camera on the first frame).
    offsetZ = transform().position().z - mainCamera->transform().position().z;
}

void Fog::LateUpdate() {
    if (!mainCamera) return;
    platform::Vector3 p = transform().position();
    const float z = mainCamera->transform().position().z + offsetZ;
    if (p.z == z) return;  // a still camera moves nothing
    p.z = z;
    transform().SetPosition(p);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::Fog, FIELD(offsetZ));
