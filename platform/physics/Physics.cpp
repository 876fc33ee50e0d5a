/*
 * Forwards the static physics calls to the PhysicsWorld of the current engine context, which holds
 * the state, including the global trigger setting. A box query is turned into a ColliderShape and
 * handed to PhysicsWorld::Overlap, which applies moved transforms before it tests, so callers need
 * no SyncTransforms first.
 */
#include "platform/physics/Physics.h"

#include "platform/core/EngineContext.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

std::vector<Collider*> Physics::OverlapBox(Vector3 center, Vector3 halfExtents, Quaternion orientation, int layerMask,
                                           QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    OverlapBoxNonAlloc(center, halfExtents, out, orientation, layerMask, triggers);
    return out;
}

int Physics::OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results,
                                Quaternion orientation, int layerMask, QueryTriggerInteraction triggers) {
    // Overlap only appends, so without this a reused vector would still hold the previous query's
    // colliders and the returned count would include them.
    results.clear();
    EngineContext::Current().Get<PhysicsWorld>().Overlap(ColliderShape::Box(center, halfExtents, orientation),
                                                         layerMask, triggers, results);
    return static_cast<int>(results.size());
}

bool Physics::queriesHitTriggers() { return EngineContext::Current().Get<PhysicsWorld>().queriesHitTriggers; }

void Physics::SetQueriesHitTriggers(bool value) {
    EngineContext::Current().Get<PhysicsWorld>().queriesHitTriggers = value;
}

void Physics::SyncTransforms() { EngineContext::Current().Get<PhysicsWorld>().SyncTransforms(); }

}  // namespace platform
