#include "game/world/HolderAreaControl.h"

#include "platform/core/Debug.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void HolderAreaControl::Awake() {
    if (UnlockBuildingScriptable) {
        Index = UnlockBuildingScriptable->Index;
        // Paid in full but stored locked (the game ended during the last coin's flight, in a save from before
        // the payment stored both at once): the player paid, so the plot opens.
        if (!UnlockBuildingScriptable->IsUnlock() && UnlockBuildingScriptable->IsPaidInFull())
            UnlockBuildingScriptable->SetIsUnlock(true);
    } else
        platform::Debug::LogError("HolderAreaControl '" + gameObject().name() + "' has no unlock record", this);
    // Unlocked holders pop their building in at every load.
    if (BuildingAreaObj) BuildingAreaObj->transform().SetLocalScale({0, 0, 0});
    SetCurrentAreaObj();
}

void HolderAreaControl::Unlock() {
    if (!UnlockBuildingScriptable) return;
    UnlockBuildingScriptable->SetIsUnlock(true);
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
