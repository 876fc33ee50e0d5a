#include "game/world/UnlockCoinPayment.h"

#include <cmath>

#include "game/economy/CoinThrower.h"
#include "game/foundation/DataManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

namespace {

bool UnlockPaymentPlayerSteering() {
    const PlayerManager* player = PlayerManager::Instance();
    return player && player->PlayerSpeedVector.sqrMagnitude() != 0;
}

}  // namespace

int UnlockCoinPayment::TickCount(const Timing& timing) {
    if (!(timing.delay > 0)) return 1;
    const float ticks = timing.completeDuration / timing.delay;
    if (!(ticks >= 1)) return 1;
    if (ticks > 1e6f) return 1000000;
    return static_cast<int>(ticks);
}

platform::Routine UnlockCoinPayment::Pay(platform::Behaviour& trigger, platform::Ref<HolderAreaControl> holder,
                                         platform::Ref<CoinThrower> thrower, const bool& isCoinThrowing, Timing timing,
                                         std::function<void()> refreshLabel, std::function<void()> unlock) {
    // The payment starts only once the character stands still; once started, moving does not pause it.
    while (UnlockPaymentPlayerSteering() && isCoinThrowing) co_await platform::NextFrame{};
    if (!isCoinThrowing || !holder || !holder->UnlockBuildingScriptable) co_return;

    UnlockBuildingScriptable& record = *holder->UnlockBuildingScriptable;
    int remaining = record.CurrentUnlockAmount();
    int ticks = TickCount(timing);
    int cost = remaining / ticks;
    if (DataManager::Currency() <= 0) co_return;
    if (cost <= 0) {
        ticks = 1;
        cost = remaining;
    }

    const platform::Transform* target = &trigger.transform();
    for (int i = 0; i < ticks; ++i) {
        const int balance = DataManager::Currency();
        if (balance < cost) {
            remaining -= balance;
            DataManager::SetCurrency(0);
        } else {
            remaining -= cost;
            DataManager::SetCurrency(balance - cost);
        }
        if (thrower) ThrowCoin(*thrower, *target, timing.coinThrowDuration, refreshLabel);
        if (!holder || !holder->UnlockBuildingScriptable) co_return;
        record.SetCurrentUnlockAmount(remaining);
        co_await platform::WaitForSeconds{timing.delay};
        if (!holder || !holder->UnlockBuildingScriptable) co_return;
        if (remaining <= 0) break;
        if (DataManager::Currency() <= 0 || !isCoinThrowing) co_return;
    }

    // What flooring the per-tick cost left over.
    const int balance = DataManager::Currency();
    if (balance < remaining) {
        remaining -= balance;
        DataManager::SetCurrency(0);
        record.SetCurrentUnlockAmount(remaining);
        co_return;
    }
    DataManager::SetCurrency(balance - std::max(remaining, 0));
    record.SetCurrentUnlockAmount(0);
    co_await platform::WaitForSeconds{timing.coinThrowDuration};
    if (holder && unlock) unlock();
}

void UnlockCoinPayment::ThrowCoin(CoinThrower& thrower, const platform::Transform& target, float coinThrowDuration,
                                  std::function<void()> landed) {
    platform::GameObject* coin = thrower.coinPool.GetFromThePool();
    if (!coin) return;
    platform::Transform& t = coin->transform();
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
