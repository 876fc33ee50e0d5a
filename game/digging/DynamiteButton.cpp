#include "game/digging/DynamiteButton.h"

#include <algorithm>

#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/foundation/JSONDataHelper.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

// Loaded when the buttons first wake, not when they start: the panel is hidden before its children start, and
// the first entry into a site shows it and asks for the buttons in the same frame.
void DynamiteButton::Awake() {
    usedDynamiteAreaIndexes =
        JSONDataHelper::LoadData<UsedDynamiteAreaIndexes>(UsedDynamiteKey).value_or(UsedDynamiteAreaIndexes{});
}

void DynamiteButton::SetInteractable(bool isEnterDigArea) {
    bool freeShown = true, freeInteractable = false, rewardShown = false;
    if (isEnterDigArea) {
        const DigAreaManager* sites = DigAreaManager::Instance();
        const DigAreaControl* site = sites ? sites->CurrentDigAreaControl.get() : nullptr;
        const int index = site && site->DigAreaInfo ? site->DigAreaInfo->Index() : -1;
        const auto& used = usedDynamiteAreaIndexes.usedDynamiteAreaIndexList;
        const bool isUsed = std::find(used.begin(), used.end(), index) != used.end();
        freeShown = freeInteractable = !isUsed;
        rewardShown = isUsed;
    }
    if (dynamiteButton) {
        dynamiteButton->gameObject().SetActive(freeShown);
        dynamiteButton->SetInteractable(freeInteractable);
    }
    if (rewardDynamiteButton) rewardDynamiteButton->gameObject().SetActive(rewardShown);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::DynamiteButton, FIELD(dynamiteButton), FIELD(rewardDynamiteButton), FIELD(rewardedKey));
