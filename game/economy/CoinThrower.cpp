/*
 * When it starts, fills a pool with copies of the spawn manager's coin template, parented under
 * this object, and records the template's authored scale.
 */
#include "game/economy/CoinThrower.h"

#include "game/foundation/ContentBounds.h"
#include "game/foundation/SpawnManager.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

namespace {

// Read from the template's description, not from a copy; a missing scale, or one that is not a
// three-element array, counts as 1 on each axis.
platform::Vector3 AuthoredScale(const platform::Prefab& prefab) {
    const auto it = prefab.description.find("scale");
    if (it == prefab.description.end() || !it->is_array() || it->size() != 3) return {1, 1, 1};
    return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

}  // namespace

void CoinThrower::Start() {
    SpawnManager* spawns = SpawnManager::Instance();
    platform::Prefab* coin = spawns ? spawns->CoinTemplate.get() : nullptr;
    if (!coin) {
        platform::Debug::LogError("CoinThrower: no coin template registered", this);
        return;
    }
    // Bounded before the pool is built, because its constructor makes that many copies at once.
    coinAmount = ContentBounds::BoundedCount("CoinThrower '" + gameObject().name() + "'", "coinAmount", coinAmount,
                                             ContentBounds::MaxPoolObjects, "objects", this);
    coinPool = ObjectPool(coinAmount, coin, &transform());
    defaultCoinScale = AuthoredScale(*coin);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::CoinThrower, FIELD(coinAmount), FIELD(CoinSpawnPoint), FIELD(defaultCoinScale));
