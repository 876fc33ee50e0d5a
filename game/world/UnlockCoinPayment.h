#pragma once
// The coin payment shared by the coin-paid unlock triggers: once the character stands still inside the trigger,
// the remaining price is paid in equal ticks (one coin thrown onto the plot per tick, the price stored after
// each), and the holder unlocks after the rest is paid. Too few coins or leaving ends the payment with the
// lowered price stored.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace dunmere {

class CoinThrower;
class HolderAreaControl;

class UnlockCoinPayment {
public:
    struct Timing {
        float completeDuration = 1;      // seconds of the whole payment
        float delay = 0.05f;             // seconds between ticks
        float coinThrowDuration = 0.5f;  // seconds of one coin's flight
    };

    // Ticks of one payment: completeDuration / delay, truncated; at least one, so a bad authoring (a zero delay)
    // cannot divide the price by zero.
    static int TickCount(const Timing& timing);

    // The payment routine, run on `trigger` while `isCoinThrowing` (a flag of the trigger) says the character is
    // inside. `refreshLabel` shows the stored price; `unlock` unlocks the holder.
    static platform::Routine Pay(platform::Behaviour& trigger, platform::Ref<HolderAreaControl> holder,
                                 platform::Ref<CoinThrower> thrower, const bool& isCoinThrowing, Timing timing,
                                 std::function<void()> refreshLabel, std::function<void()> unlock);

    // One coin from the thrower's pool jumps onto the plot near `target`; `landed` runs when it lands, then the
    // coin goes back to the pool.
    static void ThrowCoin(CoinThrower& thrower, const platform::Transform& target, float coinThrowDuration,
                          std::function<void()> landed);
};

}  // namespace dunmere
