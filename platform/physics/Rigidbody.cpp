/*
 * Has the physics world sort the colliders under this body into static or moving again whenever
 * the body is enabled or disabled.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

// Colliders below this body change between static and moving.
void Rigidbody::OnEnable() { EngineContext::Current().Get<PhysicsWorld>().ReclassifySubtree(gameObject()); }

void Rigidbody::OnDisable() {
    // Does nothing when the context has no physics world to find.
    if (auto* world = EngineContext::Current().Find<PhysicsWorld>()) world->ReclassifySubtree(gameObject(), this);
}

}  // namespace platform

DUNMERE_COMPONENT(platform::Rigidbody, FIELD(isKinematic), FIELD(useGravity));
