#include "game/world/UnlockAreaCoinControl.h"

#include "game/economy/CoinThrower.h"
#include "game/foundation/SpawnManager.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/UnlockCoinPayment.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace dunmere {

void UnlockAreaCoinControl::Start() {
    if (SpawnManager* spawns = SpawnManager::Instance()) unlockCanvasTemplate = spawns->UnlockCoinCanvasTemplate;
    UnlockAreaControlBase::Start();
    UnlockAmountText = GetComponentInChildren<UIUnlockAmountText>(true);
    SetUnlockAmount();
}

int UnlockAreaCoinControl::GetUnlockAmount() const {
    const HolderAreaControl* holder = holderAreaControl.get();
    return holder && holder->UnlockBuildingScriptable ? holder->UnlockBuildingScriptable->CurrentUnlockAmount() : 0;
}

void UnlockAreaCoinControl::SetUnlockAmount() {
    if (UnlockAmountText) UnlockAmountText->SetAmountText(GetUnlockAmount());
}

void UnlockAreaCoinControl::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    isCoinThrowing = true;
    CoinThrower* thrower = other.GetComponentInParent<CoinThrower>();
    if (!thrower) thrower = other.GetComponentInChildren<CoinThrower>();
    platform::Ref<UnlockAreaCoinControl> self(this);
    if (payment_) StopCoroutine(payment_);
    payment_ = StartCoroutine(UnlockCoinPayment::Pay(
        *this, holderAreaControl, platform::Ref<CoinThrower>(thrower), isCoinThrowing,
        {completeDuration, delay, coinThrowDuration},
        [self] {
            if (self) self->SetUnlockAmount();
        },
        [self] {
            if (self) self->SpawnBuilding();
        }));
}

void UnlockAreaCoinControl::OnTriggerExit(platform::Collider& other) {
    if (other.CompareTag(PlayerTag)) isCoinThrowing = false;
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UnlockAreaCoinControl, FIELD(isCoinThrowing), FIELD(completeDuration), FIELD(delay),
                  FIELD(coinThrowDuration), FIELD(UnlockAmountText));
