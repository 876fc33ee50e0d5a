#pragma once
// Base of the box, sphere and capsule colliders: a shape on an object that takes part in trigger contacts and
// overlap queries while it is enabled and its object is active. Colliders under a Rigidbody (on the object or an
// ancestor) move and are paired each physics step; all others are static and rest in a broadphase that is
// refreshed only when their transforms move.
#include "platform/core/Component.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/ColliderShape.h"

namespace platform {

class Rigidbody;

class Collider : public Component {
public:
    Vector3 center;          // offset of the shape in the object's local space
    bool isTrigger = false;  // triggers report enter/exit; at least one of a pair must be one

    // World-space axis-aligned bounds of the shape (computed from the transform now).
    Bounds bounds() const { return WorldShape().bounds(); }
    // The nearest Rigidbody on this object or an ancestor, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The shape in world space, from the fields and the transform as they are now.
    virtual ColliderShape WorldShape() const = 0;
    // Whether turning the object alone changes the world shape (a sphere round its own origin stays the same).
    virtual bool TurnsWithObject() const { return true; }

    // The shape of a static collider is read when it is enabled (and once more at the next step or query, so
    // fields set right after AddComponent count) and whenever its transform moves. After changing the shape of a
    // resting static collider later, call this so queries and contacts see it. Moving colliders are re-read each
    // step.
    void ShapeChanged();

    ~Collider() override;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    int slot_ = -1;  // index in the physics world's collider table while registered
};

}  // namespace platform
