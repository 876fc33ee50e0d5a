#pragma once
// A coin-paid unlock trigger that stands alone (not derived from the trigger base): the same payment as
// UnlockAreaCoinControl, but it spawns no sign, since its price label is authored in place.
#include "game/world/UIUnlockAmountText.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace dunmere {

class HolderAreaControl;

class UnlockAreaControl : public platform::Behaviour {
public:
    static constexpr const char* PlayerTag = "Player";

    bool isCoinThrowing = false;
    float completeDuration = 1;
    float delay = 0.05f;
    float coinThrowDuration = 0.5f;
    platform::Ref<UIUnlockAmountText> UnlockAmountText;
    platform::Ref<HolderAreaControl> holderAreaControl;  // found among the parents when it starts

    int GetUnlockAmount() const;
    void SetUnlockAmount();
    void SpawnBuilding();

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
