#pragma once
// The coin payment and the trigger flow shared by the coin-paid unlock triggers: once the character stands still
// inside the trigger, the remaining price is paid in equal ticks (one coin thrown onto the plot per tick), and the
// holder unlocks after the rest is paid. Too few coins or leaving ends the payment with the lowered price stored.
//
// Every tick stores the coins taken and the lowered price as one commit, and the tick that pays the price in full
// stores the holder as unlocked in that same commit (the building shows once the last coin has landed), so a kill
// at any moment loses no coin and never leaves a plot paid for but locked. A plot found paid in full but locked
// (a save from before this rule) unlocks when the holder starts and at the next touch, whatever the balance.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace platform {
class Collider;
}

namespace dunmere {

class CoinThrower;
class HolderAreaControl;
class UnlockBuildingScriptable;

class UnlockCoinPayment {
public:
    static constexpr const char* PlayerTag = "Player";

    struct Timing {
        float completeDuration = 1;      // seconds of the whole payment
        float delay = 0.05f;             // seconds between ticks
        float coinThrowDuration = 0.5f;  // seconds of one coin's flight
    };

    // Ticks of one payment: completeDuration / delay, truncated; at least one, so a bad authoring (a zero delay)
    // cannot divide the price by zero.
    static int TickCount(const Timing& timing);

    // The trigger's side of the flow. The character entering starts a payment on `trigger`, replacing the one in
    // `payment` (two would each store their own remaining price and lose the coins of one); `isCoinThrowing` is
    // the trigger's flag that the character is inside, and `refreshLabel` shows the stored price as coins land.
    static void Enter(platform::Behaviour& trigger, platform::Collider& other, platform::Ref<HolderAreaControl> holder,
                      bool& isCoinThrowing, platform::Ref<platform::RoutineState>& payment, Timing timing,
                      std::function<void()> refreshLabel);
    static void Exit(platform::Collider& other, bool& isCoinThrowing);
    // The stored remaining price of the holder's record (0 without one).
    static int RemainingPrice(const HolderAreaControl* holder);

    // The payment routine, run on `trigger` while `isCoinThrowing` says the character is inside.
    static platform::Routine Pay(platform::Behaviour& trigger, platform::Ref<HolderAreaControl> holder,
                                 platform::Ref<CoinThrower> thrower, const bool& isCoinThrowing, Timing timing,
                                 std::function<void()> refreshLabel);

    // One payment step: up to `cost` coins (no more than the balance and the price) move from the balance onto
    // the price in one commit, with the unlocked flag once nothing is left. Returns the price still to pay.
    static int PayStep(UnlockBuildingScriptable& record, int cost);

    // One coin from the thrower's pool jumps onto the plot near `target`; `landed` runs when it lands, then the
    // coin goes back to the pool.
    static void ThrowCoin(CoinThrower& thrower, const platform::Transform& target, float coinThrowDuration,
                          std::function<void()> landed);
};

}  // namespace dunmere
