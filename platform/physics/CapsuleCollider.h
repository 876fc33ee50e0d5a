#pragma once
// A capsule collider: a cylinder with hemispherical ends along one local axis, `height` long overall.
#include "platform/physics/Collider.h"

namespace platform {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;  // local units, >= 0; scaled by the larger of the two axes across the capsule
    float height = 2.0f;  // local units including both caps, >= 0; shorter than 2 * radius makes a sphere
    int direction = 1;    // the capsule's axis: 0 = X, 1 = Y, 2 = Z

    ColliderShape WorldShape() const override;
};

}  // namespace platform
