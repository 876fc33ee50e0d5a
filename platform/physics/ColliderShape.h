#pragma once
// The world-space geometry of a collider (an oriented box, a sphere or a capsule) and the exact overlap tests
// between them that trigger contacts and overlap queries use. Touching shapes count as overlapping.
#include "platform/math/Quaternion.h"
#include "platform/physics/Bounds.h"

namespace platform {

struct ColliderShape {
    enum class Type { Box, Sphere, Capsule };
    Type type = Type::Sphere;
    Vector3 center;  // box or sphere centre, capsule segment midpoint
    Vector3 axes[3] = {Vector3::right(), Vector3::up(), Vector3::forward()};  // box: unit axes in world space
    Vector3 halfExtents;                                                      // box, >= 0 on each axis
    Vector3 p0, p1;                                                           // capsule: ends of the inner segment
    float radius = 0;                                                         // sphere and capsule, >= 0

    static ColliderShape Box(Vector3 center, Vector3 halfExtents, Quaternion rotation);
    static ColliderShape Sphere(Vector3 center, float radius);
    static ColliderShape Capsule(Vector3 p0, Vector3 p1, float radius);

    // The smallest axis-aligned box around the shape.
    void GetBounds(Vector3& min, Vector3& max) const;
    Bounds bounds() const;
};

// Exact overlap of two shapes; touching (within a few micro-units) counts.
bool ShapesOverlap(const ColliderShape& a, const ColliderShape& b);

}  // namespace platform
