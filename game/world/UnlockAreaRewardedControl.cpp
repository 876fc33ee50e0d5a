/*
 * Runs the rewarded unlock as a chain of callbacks: entering starts the radial bar, its completion
 * calls SetRewarded, an earned reward calls RewardedSuccess, and that unlocks the holder through
 * SpawnBuilding.
 */
#include "game/world/UnlockAreaRewardedControl.h"

#include "game/ads/SDKWrapper.h"
#include "game/foundation/SpawnManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UnlockAreaRewardedControl::Start() {
    // The template must be assigned before the base Start, which spawns the sign from it.
    if (SpawnManager* spawns = SpawnManager::Instance()) unlockCanvasTemplate = spawns->UnlockRewardedCanvasTemplate;
    UnlockAreaControlBase::Start();
    if (!coll) coll = GetComponent<platform::Collider>();
}

void UnlockAreaRewardedControl::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    if (coll) coll->SetEnabled(false);
    // The callback holds a Ref and checks it, since the bar may complete after this trigger is
    // gone.
    if (UIManager* ui = UIManager::Instance())
        ui->ActivateRadialBar([self = platform::Ref<UnlockAreaRewardedControl>(this)](bool isShow) {
            if (self) self->SetRewarded(isShow);
        });
}

void UnlockAreaRewardedControl::OnTriggerExit(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    if (UIManager* ui = UIManager::Instance()) ui->DeactivateRadialBar();
    if (coll) coll->SetEnabled(true);
}

void UnlockAreaRewardedControl::SetRewarded(bool) {
    SDKWrapper::ShowRewarded(
        rewardedKey,
        [self = platform::Ref<UnlockAreaRewardedControl>(this)] {
            if (self) self->RewardedSuccess();
        },
        nullptr, nullptr);
}

void UnlockAreaRewardedControl::RewardedSuccess() { SpawnBuilding(); }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UnlockAreaRewardedControl, FIELD(coll), FIELD(rewardedKey));
