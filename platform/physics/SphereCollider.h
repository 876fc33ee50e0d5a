#pragma once
// A sphere collider of `radius` around `center` (local space).
#include "platform/physics/Collider.h"

namespace platform {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;  // local units, >= 0; scaled by the largest axis of the object's scale

    ColliderShape WorldShape() const override;
    bool TurnsWithObject() const override { return center.x != 0 || center.y != 0 || center.z != 0; }
};

}  // namespace platform
