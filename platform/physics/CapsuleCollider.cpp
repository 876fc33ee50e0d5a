/*
 * Turns the local radius, height and axis into a world segment with a radius. Scale along the axis
 * stretches the height, scale across it widens the caps.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

ColliderShape CapsuleCollider::WorldShape() const {
    const Transform& t = transform();
    Vector3 s = t.lossyScale();
    std::size_t axis = static_cast<std::size_t>(std::clamp(direction, 0, 2));
    float along = std::fabs(s[axis]);
    float across = std::max(std::fabs(s[(axis + 1) % 3]), std::fabs(s[(axis + 2) % 3]));
    float r = radius * across;
    // Distance from the centre to each cap's centre: at unit scale, height 2 and radius 0.5 give
    // 0.5, while height 0.8 is clamped to 0 and makes a sphere.
    float half = std::max(height * along * 0.5f - r, 0.0f);
    Vector3 localAxis;
    localAxis[axis] = 1.0f;
    Vector3 c = t.TransformPoint(center);
    Vector3 dir = t.rotation() * localAxis;
    return ColliderShape::Capsule(c - dir * half, c + dir * half, r);
}

}  // namespace platform

DUNMERE_COMPONENT(platform::CapsuleCollider, FIELD(center), FIELD(radius), FIELD(height), FIELD(direction),
                  FIELD(isTrigger));
