/*
 * Puts a sign on this object once, when it starts. The template comes from the spawn manager if
 * there is one, otherwise the field keeps its value, and without a template nothing is spawned.
 */
#include "game/world/CanNotUnlockArea.h"

#include "game/foundation/SpawnManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void CanNotUnlockArea::Start() {
    if (SpawnManager* spawns = SpawnManager::Instance())
        canNotUnlockCanvasTemplate = spawns->CanNotUnlockCanvasTemplate;
    if (!canNotUnlockCanvasTemplate) return;
    platform::GameObject& sign = platform::Instantiate(*canNotUnlockCanvasTemplate, &transform());
    sign.transform().SetLocalPosition({0, 0, 0});
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::CanNotUnlockArea);
