#include "game/world/HolderAreaControl.h"

#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void HolderAreaControl::Awake() {
    if (UnlockBuildingScriptable)
        Index = UnlockBuildingScriptable->Index;
    else
        platform::Debug::LogError("HolderAreaControl '" + gameObject().name() + "' has no unlock record", this);
    // Unlocked holders pop their building in at every load.
    if (BuildingAreaObj) BuildingAreaObj->transform().SetLocalScale({0, 0, 0});
    SetCurrentAreaObj();
}

void HolderAreaControl::SetCurrentAreaObj() {
    const bool unlocked = IsUnlock();
    if (UnlocAreaObj) UnlocAreaObj->SetActive(!unlocked);
    if (BuildingAreaObj) {
        BuildingAreaObj->SetActive(unlocked);
        if (unlocked) platform::TweenScale(BuildingAreaObj->transform(), 1.0f, PopInDuration);
    }
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::HolderAreaControl, FIELD(UnlockBuildingScriptable), FIELD(Index), FIELD(UnlocAreaObj),
                  FIELD(BuildingAreaObj));
