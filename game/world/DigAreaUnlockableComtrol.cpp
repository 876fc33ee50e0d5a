/*
 * Runs a gate whose open state lives in stored data rather than in the object. Awake takes the
 * index from the holder's record and shows the matching object; Start then opens a Sell gate,
 * leaves an open gate alone, or subscribes to the tutorial's dig-area check. The event for the
 * gate's own step stores the flag, refreshes the objects and ends the subscription.
 */
#include "game/world/DigAreaUnlockableComtrol.h"

#include "game/foundation/DataManager.h"
#include "game/ui/TutorialManager.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/UnlockBuildingScriptable.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void DigAreaUnlockableComtrol::Awake() {
    const HolderAreaControl* holder = GetComponentInParent<HolderAreaControl>();
    if (holder && holder->UnlockBuildingScriptable)
        index = holder->UnlockBuildingScriptable->Index;
    else
        platform::Debug::LogError("tutorial gate '" + gameObject().name() + "' has no holder record", this);
    // The index is part of the stored key, so it has to be set before the state is read here.
    SetCurrentAreaObj();
}

void DigAreaUnlockableComtrol::Start() {
    if (TutorialType == TutorialType::Sell) {
        SetIsUnlockable(true);
        SetCurrentAreaObj();
        return;
    }
    if (isUnlockable()) return;
    if (TutorialManager* tutorial = TutorialManager::Instance())
        onDigAreaCheck_ =
            tutorial->OnDigAreaCheck.Add([this](dunmere::TutorialType type) { SetTutorialCompleted(type); });
}

bool DigAreaUnlockableComtrol::isUnlockable() const {
    return DataManager::GetBool(UnlockBuildingScriptable::UnlockableAreaKeyPrefix + std::to_string(index), false);
}

void DigAreaUnlockableComtrol::SetIsUnlockable(bool open) {
    DataManager::SetBool(UnlockBuildingScriptable::UnlockableAreaKeyPrefix + std::to_string(index), open);
}

void DigAreaUnlockableComtrol::SetTutorialCompleted(dunmere::TutorialType type) {
    if (type != TutorialType) return;
    SetIsUnlockable(true);
    SetCurrentAreaObj();
    onDigAreaCheck_.Reset();
}

// Works from the stored flag alone, so a caller that changes the state must store it first. One
// object is switched on and the other off.
void DigAreaUnlockableComtrol::SetCurrentAreaObj() {
    const bool open = isUnlockable();
    if (UnlockAreaObj) UnlockAreaObj->SetActive(open);
    if (CanNotAreaObj) CanNotAreaObj->SetActive(!open);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::DigAreaUnlockableComtrol, FIELD(TutorialType), FIELD(UnlockAreaObj), FIELD(CanNotAreaObj));
