/*
 * Ties a collider's place in the PhysicsWorld to its being enabled: OnEnable registers it,
 * OnDisable and the destructor take it out, and a negative slot_ marks it as unregistered.
 */
#include "platform/physics/Collider.h"

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

Collider::~Collider() {
    // The scene disables components before destroying them; this covers a context torn down in odd orders.
    if (slot_ >= 0)
        if (EngineContext* ctx = EngineContext::TryCurrent())
            if (auto* world = ctx->Find<PhysicsWorld>()) world->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object, so a body there wins over an ancestor's; a disabled or
    // inactive body is passed over and the climb goes on.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (auto* body = t->gameObject().GetComponent<Rigidbody>(); body && body->isActiveAndEnabled()) return body;
    return nullptr;
}

void Collider::ShapeChanged() {
    if (slot_ < 0) return;
    EngineContext::Current().Get<PhysicsWorld>().Refresh(*this);
}

void Collider::OnEnable() { EngineContext::Current().Get<PhysicsWorld>().Register(*this); }

void Collider::OnDisable() {
    if (auto* world = EngineContext::Current().Find<PhysicsWorld>()) world->Unregister(*this);
}

}  // namespace platform
