#pragma once
// The coin-paid unlock trigger of a locked plot: while the character stands still inside, coins fly from it onto
// the plot and the stored remaining price counts down; paid in full, the holder unlocks. Its sign (with the price
// label) comes from the spawn registry.
#include "game/world/UIUnlockAmountText.h"
#include "game/world/UnlockAreaControlBase.h"
#include "platform/core/Routine.h"

namespace dunmere {

class UnlockAreaCoinControl : public UnlockAreaControlBase {
public:
    bool isCoinThrowing = false;                         // the character is inside
    float completeDuration = 1;                          // seconds of a whole payment
    float delay = 0.05f;                                 // seconds between payment ticks
    float coinThrowDuration = 0.5f;                      // seconds of one coin's flight
    platform::Ref<UIUnlockAmountText> UnlockAmountText;  // the price label, found among its children

    int GetUnlockAmount() const;
    // Shows the stored remaining price on the label.
    void SetUnlockAmount();

protected:
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    // The payment of the latest entry; a re-entry replaces it, since two payments would each store their own
    // remaining price and lose the coins of one of them.
    platform::Ref<platform::RoutineState> payment_;
};

}  // namespace dunmere
