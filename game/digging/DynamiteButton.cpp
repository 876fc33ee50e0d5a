#include "game/digging/DynamiteButton.h"

#include <algorithm>

#include "game/ads/SDKWrapper.h"
#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/foundation/JSONDataHelper.h"
#include "game/npc/HelperManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

// Loaded when the buttons first wake, not when they start: the panel is hidden before its children start, and
// the first entry into a site shows it and asks for the buttons in the same frame.
void DynamiteButton::Awake() {
    usedDynamiteAreaIndexes =
        JSONDataHelper::LoadData<UsedDynamiteAreaIndexes>(UsedDynamiteKey).value_or(UsedDynamiteAreaIndexes{});
}

namespace {

// The holder Index of the site the player is in, -1 outside one.
int CurrentSiteIndex() {
    const DigAreaManager* sites = DigAreaManager::Instance();
    const DigAreaControl* site = sites ? sites->CurrentDigAreaControl.get() : nullptr;
    return site && site->DigAreaInfo ? site->DigAreaInfo->Index() : -1;
}

}  // namespace

void DynamiteButton::Start() {
    if (dynamiteButton) taps_ += dynamiteButton->onClick.Add([this] { OnButtonTap(false); });
    if (rewardDynamiteButton) taps_ += rewardDynamiteButton->onClick.Add([this] { OnButtonTap(true); });
}

void DynamiteButton::SetInteractable(bool isEnterDigArea) {
    bool freeShown = true, freeInteractable = false, rewardShown = false;
    if (isEnterDigArea) {
        const int index = CurrentSiteIndex();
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

void DynamiteButton::OnButtonTap(bool isRewarded) {
    if (isRewarded) {
        SDKWrapper::ShowRewarded(rewardedKey,
                                 [self = platform::Ref<DynamiteButton>(this)] {
                                     if (self) self->RewardedSuccess();
                                 },
                                 {}, {});
        return;
    }
    const int index = CurrentSiteIndex();
    if (index < 0) return;  // only offered inside a site
    // The used free dynamite and what it digs (the site's record, maybe its completion and reward) are one commit.
    platform::Prefs::Batch commit;
    // Swapped and recorded before the blast: a blast that finishes the site leaves the buttons in their
    // outside-a-site state, which must not be undone afterwards.
    if (dynamiteButton) dynamiteButton->gameObject().SetActive(false);
    if (rewardDynamiteButton) rewardDynamiteButton->gameObject().SetActive(true);
    usedDynamiteAreaIndexes.usedDynamiteAreaIndexList.push_back(index);
    JSONDataHelper::SaveData(usedDynamiteAreaIndexes, UsedDynamiteKey);
    usedDynamiteAreaIndexes =
        JSONDataHelper::LoadData<UsedDynamiteAreaIndexes>(UsedDynamiteKey).value_or(usedDynamiteAreaIndexes);
    Blast();
}

void DynamiteButton::RewardedSuccess() { Blast(); }

void DynamiteButton::Blast() {
    if (HelperManager* helpers = HelperManager::Instance()) helpers->ThrowDynamitToArea();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::DynamiteButton, FIELD(dynamiteButton), FIELD(rewardDynamiteButton), FIELD(rewardedKey));
