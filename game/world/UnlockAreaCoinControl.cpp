/*
 * Ties a plot's trigger to the shared coin payment. Start puts up the sign and fills in its price
 * label; entering hands the holder, the inside flag, the payment handle and the timings to
 * UnlockCoinPayment, whose callback redraws the label, and leaving passes on the flag.
 */
#include "game/world/UnlockAreaCoinControl.h"

#include "game/foundation/SpawnManager.h"
#include "game/world/UnlockCoinPayment.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UnlockAreaCoinControl::Start() {
    // The template must be set before the base Start, which uses it for the sign, and the label
    // can be found only once that sign exists.
    if (SpawnManager* spawns = SpawnManager::Instance()) unlockCanvasTemplate = spawns->UnlockCoinCanvasTemplate;
    UnlockAreaControlBase::Start();
    UnlockAmountText = GetComponentInChildren<UIUnlockAmountText>(true);
    SetUnlockAmount();
}

int UnlockAreaCoinControl::GetUnlockAmount() const {
    return UnlockCoinPayment::RemainingPrice(holderAreaControl.get());
}

void UnlockAreaCoinControl::SetUnlockAmount() {
    if (UnlockAmountText) UnlockAmountText->SetAmountText(GetUnlockAmount());
}

void UnlockAreaCoinControl::OnTriggerEnter(platform::Collider& other) {
    UnlockCoinPayment::Enter(*this, other, holderAreaControl, isCoinThrowing, payment_,
                             {completeDuration, delay, coinThrowDuration},
                             [self = platform::Ref<UnlockAreaCoinControl>(this)] {
                                 // The payment can outlast this trigger, so the reference is
                                 // tested first.
                                 if (self) self->SetUnlockAmount();
                             });
}

void UnlockAreaCoinControl::OnTriggerExit(platform::Collider& other) { UnlockCoinPayment::Exit(other, isCoinThrowing); }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UnlockAreaCoinControl, FIELD(isCoinThrowing), FIELD(completeDuration), FIELD(delay),
                  FIELD(coinThrowDuration), FIELD(UnlockAmountText));
