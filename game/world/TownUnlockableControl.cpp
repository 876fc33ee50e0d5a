/*
 * Keeps a town building's plot closed until the tutorial reports that building's type. Awake reads
 * the index from the holder above and shows the stored state, and Start subscribes only while the
 * gate is closed. A matching event stores the open flag, swaps the two objects and drops the
 * subscription.
 */
#include "game/world/TownUnlockableControl.h"

#include "game/foundation/DataManager.h"
#include "game/ui/TutorialManager.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/UnlockBuildingScriptable.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void TownUnlockableControl::Awake() {
    const HolderAreaControl* holder = GetComponentInParent<HolderAreaControl>();
    if (holder && holder->UnlockBuildingScriptable)
        index = holder->UnlockBuildingScriptable->Index;
    else
        platform::Debug::LogError("town gate '" + gameObject().name() + "' has no holder record", this);
    SetCurrentAreaObj();
}

void TownUnlockableControl::Start() {
    if (isUnlockable()) return;
    if (TutorialManager* tutorial = TutorialManager::Instance())
        onTutorialCompleted_ =
            tutorial->OnTutorialCompleted.Add([this](dunmere::TownType type) { SetTutorialCompleted(type); });
}

// Dig-site gates build their keys from the same prefix, so the two kinds of gate must not share a
// holder index, or opening one would open the other.
bool TownUnlockableControl::isUnlockable() const {
    return DataManager::GetBool(UnlockBuildingScriptable::UnlockableAreaKeyPrefix + std::to_string(index), false);
}

void TownUnlockableControl::SetIsUnlockable(bool open) {
    DataManager::SetBool(UnlockBuildingScriptable::UnlockableAreaKeyPrefix + std::to_string(index), open);
}

void TownUnlockableControl::SetTutorialCompleted(dunmere::TownType type) {
    if (type != TownType) return;
    SetIsUnlockable(true);
    SetCurrentAreaObj();
    // An open gate has nothing left to wait for, so later tutorial events no longer reach it.
    onTutorialCompleted_.Reset();
}

void TownUnlockableControl::SetCurrentAreaObj() {
    const bool open = isUnlockable();
    if (UnlockAreaObj) UnlockAreaObj->SetActive(open);
    if (CanNotAreaObj) CanNotAreaObj->SetActive(!open);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::TownUnlockableControl, FIELD(TownType), FIELD(UnlockAreaObj), FIELD(CanNotAreaObj));
