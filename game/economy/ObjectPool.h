#pragma once
// A first-in first-out store of inactive copies of a template (coins, coin icons, tourist coins). Taking from an
// empty pool makes one more copy, so the pool grows to the most copies ever out at once.
#include <deque>

#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/core/Transform.h"

namespace dunmere {

class ObjectPool {
public:
    ObjectPool() = default;
    // Makes `amount` inactive copies of `prefab` under `objParent` and queues them.
    ObjectPool(int amount, platform::Prefab* prefab, platform::Transform* objParent);

    // The oldest queued copy (a new one first when none is queued), activated.
    platform::GameObject* GetFromThePool();
    // Parents `obj` under the pool's parent, deactivates it and queues it.
    void ResendToPool(platform::GameObject& obj);

    std::size_t QueuedCount() const { return pooledObjectQueue.size(); }
    std::size_t CreatedCount() const { return created_; }

    std::deque<platform::Ref<platform::GameObject>> pooledObjectQueue;
    platform::Ref<platform::Prefab> poolTemplate;  // the template ("template" is a keyword here)
    platform::Ref<platform::Transform> objParent;

private:
    void MakeCopy();

    std::size_t created_ = 0;
};

}  // namespace dunmere
