/*
 * Connects an unlock trigger to its plot: on start it finds the holder and puts up the sign, and
 * SpawnBuilding later passes the unlock on to that holder.
 */
#include "game/world/UnlockAreaControlBase.h"

#include "game/world/HolderAreaControl.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace dunmere {

void UnlockAreaControlBase::Start() {
    holderAreaControl = GetComponentInParent<HolderAreaControl>();
    if (!holderAreaControl)
        platform::Debug::LogError("unlock trigger '" + gameObject().name() + "' has no holder", this);
    SpawnUnlockCanvas();
}

void UnlockAreaControlBase::SpawnUnlockCanvas() {
    // The template must be set before Start; without one the trigger has no sign.
    if (!unlockCanvasTemplate) return;
    platform::GameObject& sign = platform::Instantiate(*unlockCanvasTemplate, &transform());
    sign.transform().SetLocalPosition({0, 0, 0});
}

void UnlockAreaControlBase::SpawnBuilding() {
    if (holderAreaControl) holderAreaControl->Unlock();
}

}  // namespace dunmere
