/*
 * Runs the shared coin payment for a plot whose label is already in the scene. Start finds the
 * holder and the label and shows the remaining price; the trigger events then start the payment or
 * signal that the character left, and the payment's callback keeps the label current.
 */
#include "game/world/UnlockAreaControl.h"

#include "game/world/HolderAreaControl.h"
#include "game/world/UnlockCoinPayment.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UnlockAreaControl::Start() {
    // Found before the label is filled in, because the remaining price is read through the holder.
    holderAreaControl = GetComponentInParent<HolderAreaControl>();
    if (!holderAreaControl)
        platform::Debug::LogError("unlock trigger '" + gameObject().name() + "' has no holder", this);
    // An assigned label is kept; otherwise the search also covers inactive children.
    if (!UnlockAmountText) UnlockAmountText = GetComponentInChildren<UIUnlockAmountText>(true);
    SetUnlockAmount();
}

int UnlockAreaControl::GetUnlockAmount() const { return UnlockCoinPayment::RemainingPrice(holderAreaControl.get()); }

void UnlockAreaControl::SetUnlockAmount() {
    if (UnlockAmountText) UnlockAmountText->SetAmountText(GetUnlockAmount());
}

// Unlocks the holder directly, without going through the payment or looking at the remaining
// price.
void UnlockAreaControl::SpawnBuilding() {
    if (holderAreaControl) holderAreaControl->Unlock();
}

void UnlockAreaControl::OnTriggerEnter(platform::Collider& other) {
    // With the default timings, 1 second for a whole payment and 0.05 seconds between ticks, a
    // full payment spans about 20 ticks.
    UnlockCoinPayment::Enter(*this, other, holderAreaControl, isCoinThrowing, payment_,
                             {completeDuration, delay, coinThrowDuration},
                             [self = platform::Ref<UnlockAreaControl>(this)] {
                                 if (self) self->SetUnlockAmount();
                             });
}

void UnlockAreaControl::OnTriggerExit(platform::Collider& other) { UnlockCoinPayment::Exit(other, isCoinThrowing); }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UnlockAreaControl, FIELD(isCoinThrowing), FIELD(completeDuration), FIELD(delay),
                  FIELD(coinThrowDuration), FIELD(UnlockAmountText), FIELD(holderAreaControl));
