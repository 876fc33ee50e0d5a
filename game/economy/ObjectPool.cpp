/*
 * Keeps inactive copies of one template in a first-in, first-out queue and makes another when a
 * request finds none left. A copy handed out leaves the queue until ResendToPool puts it back.
 */
#include "game/economy/ObjectPool.h"

#include "platform/core/Debug.h"

namespace dunmere {

ObjectPool::ObjectPool(int amount, platform::Prefab* prefab, platform::Transform* parent)
    : poolTemplate(prefab), objParent(parent) {
    for (int i = 0; i < amount; ++i) MakeCopy();
}

void ObjectPool::MakeCopy() {
    if (!poolTemplate) {
        platform::Debug::LogError("ObjectPool has no template");
        return;
    }
    platform::GameObject& copy = platform::Instantiate(*poolTemplate, objParent.get());
    copy.SetActive(false);
    pooledObjectQueue.emplace_back(&copy);
    ++created_;
}

platform::GameObject* ObjectPool::GetFromThePool() {
    // Copies destroyed while queued (their parent went with a scene) are dropped rather than handed out.
    while (!pooledObjectQueue.empty() && !pooledObjectQueue.front()) pooledObjectQueue.pop_front();
    if (pooledObjectQueue.empty()) MakeCopy();
    // Still empty when there is no template to copy, so callers must be ready for null.
    if (pooledObjectQueue.empty()) return nullptr;
    platform::GameObject* obj = pooledObjectQueue.front().get();
    pooledObjectQueue.pop_front();
    obj->SetActive(true);
    return obj;
}

// Undoes any reparenting done by the borrower. Send each object back once: a second call would
// queue it twice and hand it to two takers.
void ObjectPool::ResendToPool(platform::GameObject& obj) {
    obj.transform().SetParent(objParent.get());
    obj.SetActive(false);
    pooledObjectQueue.emplace_back(&obj);
}

}  // namespace dunmere
