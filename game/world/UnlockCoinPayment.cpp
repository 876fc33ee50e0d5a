/*
 * Turns a player standing in a trigger into a stored payment and an unlocked holder. Enter raises
 * the trigger's flag and starts Pay, which waits for standing still, then calls PayStep and
 * ThrowCoin tick by tick. Exit just lowers the flag, which Pay shares by reference and checks
 * between ticks. The stored price is the only progress kept, so a later payment resumes from it.
 */
#include "game/world/UnlockCoinPayment.h"

#include <algorithm>
#include <cmath>

#include "game/economy/CoinThrower.h"
#include "game/foundation/DataManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/UnlockBuildingScriptable.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

namespace {

// Without a player the answer is false, so a missing PlayerManager counts as standing still and
// does not hold up the payment.
bool UnlockPaymentPlayerSteering() {
    const PlayerManager* player = PlayerManager::Instance();
    return player && player->PlayerSpeedVector.sqrMagnitude() != 0;
}

}  // namespace

// The defaults give 1 / 0.05 = 20 ticks. The negated comparisons also catch NaN, and the upper
// bound keeps the cast to int within range.
int UnlockCoinPayment::TickCount(const Timing& timing) {
    if (!(timing.delay > 0)) return 1;
    const float ticks = timing.completeDuration / timing.delay;
    if (!(ticks >= 1)) return 1;
    if (ticks > 1e6f) return 1000000;
    return static_cast<int>(ticks);
}

void UnlockCoinPayment::Enter(platform::Behaviour& trigger, platform::Collider& other,
                              platform::Ref<HolderAreaControl> holder, bool& isCoinThrowing,
                              platform::Ref<platform::RoutineState>& payment, Timing timing,
                              std::function<void()> refreshLabel) {
    if (!other.CompareTag(PlayerTag)) return;
    isCoinThrowing = true;
    // The thrower is optional: without one the payment runs the same, only no coins fly.
    CoinThrower* thrower = other.GetComponentInParent<CoinThrower>();
    if (!thrower) thrower = other.GetComponentInChildren<CoinThrower>();
    if (payment) {
        // Paid in full, the last coin still in flight: that payment opens the plot; one started over would wait
        // for the player to stand still and, crossed while walking, leave a paid plot shut.
        if (RemainingPrice(holder.get()) <= 0) return;
        trigger.StopCoroutine(payment);
    }
    // The flag must be up before this, because Pay ends when it finds it down. A restarted payment
    // spreads what is left over the full duration again: with 75 of 100 left and 20 ticks, it
    // takes 3 coins per tick instead of 5.
    payment = trigger.StartCoroutine(Pay(trigger, std::move(holder), platform::Ref<CoinThrower>(thrower),
                                         isCoinThrowing, timing, std::move(refreshLabel)));
}

// The routine is not stopped here; it sees the lowered flag at its next check, so a step already
// stored stays valid.
void UnlockCoinPayment::Exit(platform::Collider& other, bool& isCoinThrowing) {
    if (other.CompareTag(PlayerTag)) isCoinThrowing = false;
}

int UnlockCoinPayment::RemainingPrice(const HolderAreaControl* holder) {
    return holder && holder->UnlockBuildingScriptable ? holder->UnlockBuildingScriptable->CurrentUnlockAmount() : 0;
}

int UnlockCoinPayment::PayStep(UnlockBuildingScriptable& record, int cost) {
    const int balance = DataManager::Currency();
    const int remaining = record.CurrentUnlockAmount();
    // With cost 10, balance 4 and 50 remaining, 4 coins are paid and 46 are left. The inner max
    // keeps the upper bound of the clamp from falling below 0, and a negative balance pays
    // nothing.
    const int paid = std::clamp(std::min(cost, balance), 0, std::max(remaining, 0));
    const int left = remaining - paid;
    // Must be declared ahead of the writes and live until the return, so that balance, price and
    // flag fall into one commit.
    platform::Prefs::Batch commit;
    DataManager::SetCurrency(balance - paid);
    record.SetCurrentUnlockAmount(left);
    if (left <= 0) record.SetIsUnlock(true);
    return left;
}

platform::Routine UnlockCoinPayment::Pay(platform::Behaviour& trigger, platform::Ref<HolderAreaControl> holder,
                                         platform::Ref<CoinThrower> thrower, const bool& isCoinThrowing, Timing timing,
                                         std::function<void()> refreshLabel) {
    // Paid in full before (the last coin was in flight when the game ended): nothing to pay, so no balance needed
    // and no standing still either.
    if (holder && holder->UnlockBuildingScriptable && holder->UnlockBuildingScriptable->CurrentUnlockAmount() <= 0) {
        holder->Unlock();
        co_return;
    }
    // The payment starts only once the character stands still; once started, moving does not pause it.
    while (UnlockPaymentPlayerSteering() && isCoinThrowing) co_await platform::NextFrame{};
    if (!isCoinThrowing || !holder || !holder->UnlockBuildingScriptable) co_return;

    UnlockBuildingScriptable& record = *holder->UnlockBuildingScriptable;
    int remaining = record.CurrentUnlockAmount();
    if (remaining <= 0) {
        holder->Unlock();
        co_return;
    }
    int ticks = TickCount(timing);
    // Integer division: a price of 105 over 20 ticks costs 5 per tick and leaves 5 for the step
    // after the loop. A price of 12 would give 0 per tick, so it is paid whole in a single tick.
    int cost = remaining / ticks;
    if (DataManager::Currency() <= 0) co_return;
    if (cost <= 0) {
        ticks = 1;
        cost = remaining;
    }

    const platform::Transform* target = &trigger.transform();
    for (int i = 0; i < ticks; ++i) {
        remaining = PayStep(record, cost);
        if (thrower) ThrowCoin(*thrower, *target, timing.coinThrowDuration, refreshLabel);
        co_await platform::WaitForSeconds{timing.delay};
        // The holder can disappear during the wait, and `record` is a plain reference reached
        // through it, so both are checked before the next step uses it.
        if (!holder || !holder->UnlockBuildingScriptable) co_return;
        // Tested before the balance and the flag: a player who spent the last coin or walked off
        // on the final tick still gets the unlock.
        if (remaining <= 0) break;
        if (DataManager::Currency() <= 0 || !isCoinThrowing) co_return;
    }

    // What flooring the per-tick cost left over.
    if (remaining > 0 && PayStep(record, remaining) > 0) co_return;
    // The unlock is already stored; this wait only delays showing the building until the last coin
    // has landed.
    co_await platform::WaitForSeconds{timing.coinThrowDuration};
    if (holder) holder->Unlock();
}

void UnlockCoinPayment::ThrowCoin(CoinThrower& thrower, const platform::Transform& target, float coinThrowDuration,
                                  std::function<void()> landed) {
    // The coin is only for show, as its amount was stored before the throw. With no coin from the
    // pool, `landed` does not run either.
    platform::GameObject* coin = thrower.coinPool.GetFromThePool();
    if (!coin) return;
    platform::Transform& t = coin->transform();
    // Detached from any parent first, so that the scale set next is not multiplied by a parent's.
    t.SetParent(nullptr);
    t.SetLocalScale(thrower.defaultCoinScale);
    const platform::Vector3 from =
        thrower.CoinSpawnPoint ? thrower.CoinSpawnPoint->position() : thrower.transform().position();
    t.SetPosition(from + platform::Vector3{1, 0, 0} * platform::Random::Range(-0.5f, 0.5f));
    t.SetRotation(platform::Quaternion::identity());

    const int a = platform::Random::Range(-1, 1);
    const int b = platform::Random::Range(-1, 1);
    const platform::Vector3 landing =
        target.position() + platform::Vector3{static_cast<float>(a), 0, static_cast<float>(b)};
    const float spin = platform::Random::Range(30.0f, 120.0f);
    platform::TweenRotate(t, {spin, 0, 0}, coinThrowDuration * 0.5f);
    // Coin and thrower are held as Refs because either may be destroyed during the flight. With
    // the thrower gone there is no pool to return to, so the coin is destroyed.
    platform::TweenJump(t, landing, 3, 1, coinThrowDuration)
        .OnComplete([coinRef = platform::Ref<platform::GameObject>(coin),
                     throwerRef = platform::Ref<CoinThrower>(&thrower), landed = std::move(landed)] {
            if (landed) landed();
            if (!coinRef) return;
            if (throwerRef)
                throwerRef->coinPool.ResendToPool(*coinRef);
            else
                platform::Destroy(coinRef.get());
        });
}

}  // namespace dunmere
