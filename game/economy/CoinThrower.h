#pragma once
// The player's coins to throw: a pool of copies of the registered coin template, made when the player starts and
// parented under it. The unlock triggers take coins from the pool, throw them from CoinSpawnPoint and give them
// back.
#include "game/economy/ObjectPool.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"

namespace dunmere {

class CoinThrower : public platform::Behaviour {
public:
    ObjectPool coinPool;
    int coinAmount = 20;  // coins made in advance, >= 0
    platform::Ref<platform::Transform> CoinSpawnPoint;
    platform::Vector3 defaultCoinScale{1, 1, 1};  // the coin template's local scale, read when it starts

protected:
    void Start() override;
};

}  // namespace dunmere
