#pragma once
// A box collider: an oriented box of `size` around `center`, both in the object's local space.
#include "platform/physics/Collider.h"

namespace platform {

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};  // edge lengths in local units, >= 0 (scaled by the object's scale)

    ColliderShape WorldShape() const override;
};

}  // namespace platform
