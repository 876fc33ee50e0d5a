/*
 * Turns the local centre and radius into the world-space sphere used by the overlap tests.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

ColliderShape SphereCollider::WorldShape() const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    // Absolute values keep mirrored objects positive: radius 0.5 at scale (1, -3, 2) gives 1.5.
    float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    return ColliderShape::Sphere(t.TransformPoint(center), radius * scale);
}

}  // namespace platform

DUNMERE_COMPONENT(platform::SphereCollider, FIELD(center), FIELD(radius), FIELD(isTrigger));
