/*
 * Holds a box as centre and half size and works out the corners on demand, so min() and max() are
 * recomputed in each test. Growing a box goes through its corners and rebuilds centre and extents
 * from the new ones.
 */
#pragma once
// An axis-aligned box in world space (centre and extents), as colliders report their bounds.
#include "platform/math/Vector.h"

namespace platform {

struct Bounds {
    Vector3 center;
    Vector3 extents;  // half the size on each axis, >= 0

    Bounds() = default;
    // Takes the full edge lengths and stores half: a size of (2, 4, 6) gives extents (1, 2, 3).
    Bounds(Vector3 center_, Vector3 size) : center(center_), extents(size * 0.5f) {}
    static Bounds FromMinMax(Vector3 min, Vector3 max) { return Bounds((min + max) * 0.5f, max - min); }

    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }

    bool Contains(Vector3 p) const {
        Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    // The comparisons are inclusive, so boxes that only share a face intersect.
    bool Intersects(const Bounds& o) const {
        Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
    }
    void Encapsulate(Vector3 p) { *this = FromMinMax(Vector3::Min(min(), p), Vector3::Max(max(), p)); }
    void Encapsulate(const Bounds& o) {
        *this = FromMinMax(Vector3::Min(min(), o.min()), Vector3::Max(max(), o.max()));
    }
};

}  // namespace platform
