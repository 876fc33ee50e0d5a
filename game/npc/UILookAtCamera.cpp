#include "game/npc/UILookAtCamera.h"

#include "game/player/CameraController.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace dunmere {

void UILookAtCamera::Start() {
    if (CameraController* controller = CameraController::Instance())
        camTransform = &controller->transform();
    else if (platform::Camera* cam = platform::Camera::main())
        camTransform = &cam->transform();
}

void UILookAtCamera::LateUpdate() {
    if (!camTransform) return;
    // A panel's readable face is its back (-forward), so it looks away along the line from the camera.
    const platform::Vector3 here = transform().position();
    transform().LookAt(here + (here - camTransform->position()));
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UILookAtCamera);
