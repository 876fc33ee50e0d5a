/*
 * Builds world-space boxes, spheres and capsules, derives their bounds and tests pairs for
 * overlap. ShapesOverlap picks the test from the two types: two boxes go through separating axes,
 * a box and a round shape are compared in the box's own frame, and two round shapes compare the
 * distance between their centres or core segments with the sum of their radii. The factories make
 * half extents and radii non-negative, which these tests rely on.
 */
#include "platform/physics/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr float kTouch = 1e-5f;  // shapes this close count as touching, so float noise on shared faces is stable

ColliderShape::Type T(const ColliderShape& s) { return s.type; }

// Closest points between segments p1-q1 and p2-q2; returns the squared distance.
float SegmentSegmentSq(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2) {
    Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
    float s = 0, t = 0;
    if (a <= 1e-12f && e <= 1e-12f) return r.sqrMagnitude();
    // A segment of nearly no length is handled as a point, which keeps the divisions by a and e
    // below away from zero.
    if (a <= 1e-12f) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        float c = Vector3::Dot(d1, r);
        if (e <= 1e-12f) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            float b = Vector3::Dot(d1, d2), denom = a * e - b * b;
            // Parallel segments bring the denominator to about zero and have no single closest
            // pair, so s starts at 0 and t follows from it.
            s = denom > 1e-12f ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            // When t leaves its segment it is pinned to the end it passed and s is solved again
            // for that end. For (0,0,0)-(2,0,0) and (1,3,0)-(1,1,0), t comes out as 1.5, is pinned
            // to 1, and s = 2 / 4 = 0.5, a squared distance of 1.
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return ((p1 + d1 * s) - (p2 + d2 * t)).sqrMagnitude();
}

// Projects p onto the segment and clamps to its ends; with nearly no length, a stands for the
// whole segment.
float PointSegmentSq(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len = ab.sqrMagnitude();
    float t = len > 1e-12f ? std::clamp(Vector3::Dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).sqrMagnitude();
}

// A point in the box's own frame (centre at the origin, axes along x, y, z).
Vector3 ToBoxLocal(const ColliderShape& box, Vector3 p) {
    Vector3 d = p - box.center;
    return {Vector3::Dot(d, box.axes[0]), Vector3::Dot(d, box.axes[1]), Vector3::Dot(d, box.axes[2])};
}

// Only the overshoot past a face counts on each axis, so a point inside gives 0. With h = (1, 1,
// 1), the point (3, 0, 2) gives 4 + 0 + 1 = 5.
float PointBoxLocalSq(Vector3 p, Vector3 h) {
    float dx = std::max(std::fabs(p.x) - h.x, 0.0f);
    float dy = std::max(std::fabs(p.y) - h.y, 0.0f);
    float dz = std::max(std::fabs(p.z) - h.z, 0.0f);
    return dx * dx + dy * dy + dz * dz;
}

bool BoxSphere(const ColliderShape& box, Vector3 c, float r) {
    float lim = r + kTouch;
    return PointBoxLocalSq(ToBoxLocal(box, c), box.halfExtents) <= lim * lim;
}

// Does the segment a-b pass through the axis-aligned box [-h, h]? (slab test)
bool SegmentHitsBoxLocal(Vector3 a, Vector3 b, Vector3 h) {
    // The stretch t0..t1 is what lies inside all slabs seen so far; starting at 0..1 limits the
    // test to the segment instead of its whole line.
    float t0 = 0, t1 = 1;
    for (std::size_t i = 0; i < 3; ++i) {
        float d = b[i] - a[i];
        if (std::fabs(d) < 1e-12f) {
            // Running parallel to this slab, the segment is inside or outside it for its whole
            // length, so its start decides and no division by d is needed.
            if (a[i] < -h[i] || a[i] > h[i]) return false;
            continue;
        }
        float u0 = (-h[i] - a[i]) / d, u1 = (h[i] - a[i]) / d;
        // A segment heading towards the negative side meets the upper plane first.
        if (u0 > u1) std::swap(u0, u1);
        t0 = std::max(t0, u0);
        t1 = std::min(t1, u1);
        if (t0 > t1) return false;
    }
    return true;
}

bool BoxCapsule(const ColliderShape& box, Vector3 p0, Vector3 p1, float r) {
    const Vector3 a = ToBoxLocal(box, p0), b = ToBoxLocal(box, p1), d = b - a;
    const Vector3 h = box.halfExtents;
    if (SegmentHitsBoxLocal(a, b, h)) return true;
    // The squared distance from a point of the segment to the box is a quadratic in t between the places where
    // the point crosses a face plane of the box: minimise each piece exactly.
    float cuts[8];
    // Two ends plus at most two planes on each of three axes make eight cuts, the size of the
    // array.
    int n = 0;
    cuts[n++] = 0.0f;
    cuts[n++] = 1.0f;
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) continue;
        for (float side : {-h[i], h[i]}) {
            float t = (side - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) cuts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most eight: insertion sort
        for (int j = i; j > 0 && cuts[j - 1] > cuts[j]; --j) std::swap(cuts[j - 1], cuts[j]);
    const float lim = (r + kTouch) * (r + kTouch);
    for (int k = 0; k + 1 < n; ++k) {
        // The middle of the piece tells which side of each slab it is on; its ends may lie right
        // on a face plane, where rounding could pick either side.
        float t0 = cuts[k], t1 = cuts[k + 1], mid = 0.5f * (t0 + t1);
        // On this piece each axis is either inside its slab or outside on a fixed side.
        float A = 0, B = 0, C = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            float p = a[i] + d[i] * mid;
            float face = p > h[i] ? h[i] : (p < -h[i] ? -h[i] : p);
            if (face == p) continue;
            float o = a[i] - face;  // (o + d t)^2
            A += d[i] * d[i];
            B += 2.0f * o * d[i];
            C += o * o;
        }
        // The lowest point of the quadratic, kept within the piece; with A near zero the distance
        // is constant here and either end will do. For (-3,2,0)-(3,2,0) and h = (1,1,1), the first
        // piece is 0..1/3 with A = 36, B = -24, C = 5, so t = 1/3 and the squared distance is 1.
        float t = A > 1e-12f ? std::clamp(-B / (2.0f * A), t0, t1) : t0;
        if ((A * t + B) * t + C <= lim) return true;
    }
    return false;
}

// Separating-axis test of two oriented boxes (15 axes).
bool BoxBox(const ColliderShape& a, const ColliderShape& b) {
    float R[3][3], AbsR[3][3];
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) {
            // Holds b's axes in a's frame, as t below holds the offset of the centres, so the
            // tests that follow need only these numbers.
            R[i][j] = Vector3::Dot(a.axes[i], b.axes[j]);
            AbsR[i][j] = std::fabs(R[i][j]) + 1e-6f;  // parallel edges make cross axes degenerate
        }
    Vector3 d = b.center - a.center;
    float t[3] = {Vector3::Dot(d, a.axes[0]), Vector3::Dot(d, a.axes[1]), Vector3::Dot(d, a.axes[2])};
    const Vector3 ha = a.halfExtents, hb = b.halfExtents;
    for (std::size_t i = 0; i < 3; ++i) {
        float ra = ha[i], rb = hb[0] * AbsR[i][0] + hb[1] * AbsR[i][1] + hb[2] * AbsR[i][2];
        // A gap along one axis proves the boxes apart: aligned cubes with half extents 0.5 and
        // centres 1.2 apart fail here, as 1.2 exceeds 0.5 + 0.5.
        if (std::fabs(t[i]) > ra + rb + kTouch) return false;
    }
    for (std::size_t j = 0; j < 3; ++j) {
        float ra = ha[0] * AbsR[0][j] + ha[1] * AbsR[1][j] + ha[2] * AbsR[2][j], rb = hb[j];
        float proj = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(proj) > ra + rb + kTouch) return false;
    }
    // The nine axes a[i] x b[j] catch boxes that pass edge to edge without a face separating them.
    // Such an axis is perpendicular to both edges, so only the other two half extents of each box
    // add to its radius. It is left unnormalised, since projection and radii shrink with its
    // length alike.
    for (std::size_t i = 0; i < 3; ++i) {
        std::size_t i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (std::size_t j = 0; j < 3; ++j) {
            std::size_t j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ha[i1] * AbsR[i2][j] + ha[i2] * AbsR[i1][j];
            float rb = hb[j1] * AbsR[i][j2] + hb[j2] * AbsR[i][j1];
            float proj = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(proj) > ra + rb + kTouch) return false;
        }
    }
    return true;
}

}  // namespace

ColliderShape ColliderShape::Box(Vector3 center, Vector3 halfExtents, Quaternion rotation) {
    ColliderShape s;
    s.type = Type::Box;
    s.center = center;
    // A mirrored scale arrives as negative half extents, which would turn the slabs and radii of
    // the tests inside out.
    s.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    s.axes[0] = rotation * Vector3::right();
    s.axes[1] = rotation * Vector3::up();
    s.axes[2] = rotation * Vector3::forward();
    return s;
}

ColliderShape ColliderShape::Sphere(Vector3 center, float radius) {
    ColliderShape s;
    s.type = Type::Sphere;
    s.center = center;
    s.p0 = s.p1 = center;
    s.radius = std::fabs(radius);
    return s;
}

ColliderShape ColliderShape::Capsule(Vector3 p0, Vector3 p1, float radius) {
    ColliderShape s;
    s.type = Type::Capsule;
    s.center = (p0 + p1) * 0.5f;
    s.p0 = p0;
    s.p1 = p1;
    s.radius = std::fabs(radius);
    return s;
}

void ColliderShape::GetBounds(Vector3& min, Vector3& max) const {
    switch (type) {
        case Type::Box: {
            Vector3 e;
            // Each world axis adds up what the three box axes reach along it: half extents of 1
            // turned 45 degrees about y reach about 1.414 along x and z, and 1 along y.
            for (std::size_t i = 0; i < 3; ++i)
                e[i] = std::fabs(axes[0][i]) * halfExtents.x + std::fabs(axes[1][i]) * halfExtents.y +
                       std::fabs(axes[2][i]) * halfExtents.z;
            min = center - e;
            max = center + e;
            break;
        }
        case Type::Sphere:
            min = center - Vector3(radius, radius, radius);
            max = center + Vector3(radius, radius, radius);
            break;
        case Type::Capsule:
            // The ends come in no fixed order, so the lower and upper corner are picked per axis
            // before the radius is added.
            min = Vector3::Min(p0, p1) - Vector3(radius, radius, radius);
            max = Vector3::Max(p0, p1) + Vector3(radius, radius, radius);
            break;
    }
}

Bounds ColliderShape::bounds() const {
    Vector3 lo, hi;
    GetBounds(lo, hi);
    return Bounds::FromMinMax(lo, hi);
}

bool ShapesOverlap(const ColliderShape& a, const ColliderShape& b) {
    using Ty = ColliderShape::Type;
    if (T(a) == Ty::Box && T(b) == Ty::Box) return BoxBox(a, b);
    // At most one shape is a box from here on. The helpers take the box first, so the next case
    // swaps the arguments, which is fine because overlap is symmetric.
    if (T(a) == Ty::Box)
        return T(b) == Ty::Sphere ? BoxSphere(a, b.center, b.radius) : BoxCapsule(a, b.p0, b.p1, b.radius);
    if (T(b) == Ty::Box)
        return T(a) == Ty::Sphere ? BoxSphere(b, a.center, a.radius) : BoxCapsule(b, a.p0, a.p1, a.radius);
    // Spheres are capsules with a zero-length segment.
    float lim = a.radius + b.radius + kTouch;
    float d2 = (T(a) == Ty::Sphere && T(b) == Ty::Sphere) ? (a.center - b.center).sqrMagnitude()
               : T(a) == Ty::Sphere                       ? PointSegmentSq(a.center, b.p0, b.p1)
               : T(b) == Ty::Sphere                       ? PointSegmentSq(b.center, a.p0, a.p1)
                                                          : SegmentSegmentSq(a.p0, a.p1, b.p0, b.p1);
    // Radii 1 and 2 with centres 3 apart give 9 against slightly more than 9, so touching spheres
    // overlap.
    return d2 <= lim * lim;
}

}  // namespace platform
