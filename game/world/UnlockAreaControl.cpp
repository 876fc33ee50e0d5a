#include "game/world/UnlockAreaControl.h"

#include "game/economy/CoinThrower.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/UnlockCoinPayment.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace dunmere {

void UnlockAreaControl::Start() {
    holderAreaControl = GetComponentInParent<HolderAreaControl>();
    if (!holderAreaControl)
        platform::Debug::LogError("unlock trigger '" + gameObject().name() + "' has no holder", this);
    if (!UnlockAmountText) UnlockAmountText = GetComponentInChildren<UIUnlockAmountText>(true);
    SetUnlockAmount();
}

int UnlockAreaControl::GetUnlockAmount() const {
    const HolderAreaControl* holder = holderAreaControl.get();
    return holder && holder->UnlockBuildingScriptable ? holder->UnlockBuildingScriptable->CurrentUnlockAmount() : 0;
}

void UnlockAreaControl::SetUnlockAmount() {
    if (UnlockAmountText) UnlockAmountText->SetAmountText(GetUnlockAmount());
}

void UnlockAreaControl::SpawnBuilding() {
    HolderAreaControl* holder = holderAreaControl.get();
    if (!holder || !holder->UnlockBuildingScriptable) return;
    holder->UnlockBuildingScriptable->SetIsUnlock(true);
    holder->SetCurrentAreaObj();
}

void UnlockAreaControl::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    isCoinThrowing = true;
    CoinThrower* thrower = other.GetComponentInParent<CoinThrower>();
    if (!thrower) thrower = other.GetComponentInChildren<CoinThrower>();
    platform::Ref<UnlockAreaControl> self(this);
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

void UnlockAreaControl::OnTriggerExit(platform::Collider& other) {
    if (other.CompareTag(PlayerTag)) isCoinThrowing = false;
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UnlockAreaControl, FIELD(isCoinThrowing), FIELD(completeDuration), FIELD(delay),
                  FIELD(coinThrowDuration), FIELD(UnlockAmountText), FIELD(holderAreaControl));
