#include <gtest/gtest.h>

#include "platform/physics/ColliderShape.h"

namespace platform {
namespace {

// Pairs whose bounding boxes overlap, on both sides of touching: the exact test must tell them apart.
struct ShapeCase {
    const char* name;
    ColliderShape a, b;
    bool overlap;
};

class ShapeOverlapTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeOverlapTest, ExactOnBothSidesOfTouching) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap);
    EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap) << "symmetric";
}

const ColliderShape kUnitBox = ColliderShape::Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quaternion::identity());
// Distance from the unit box's corner (0.5, 0.5, 0.5) along the diagonal.
Vector3 Diagonal(float d) { return Vector3(0.5f, 0.5f, 0.5f) + Vector3(1, 1, 1).normalized() * d; }

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeOverlapTest,
    ::testing::Values(
        ShapeCase{"SphereNearCornerMisses", kUnitBox, ColliderShape::Sphere(Diagonal(0.31f), 0.3f), false},
        ShapeCase{"SphereAtCornerHits", kUnitBox, ColliderShape::Sphere(Diagonal(0.29f), 0.3f), true},
        // A capsule lying across the box's top edge, diagonal to it.
        ShapeCase{"CapsuleOverEdgeMisses", kUnitBox,
                  ColliderShape::Capsule({-1, 0.5f + 0.21f, 0.5f + 0.21f}, {1, 0.5f + 0.21f, 0.5f + 0.21f}, 0.29f),
                  false},
        ShapeCase{"CapsuleOverEdgeHits", kUnitBox,
                  ColliderShape::Capsule({-1, 0.5f + 0.2f, 0.5f + 0.2f}, {1, 0.5f + 0.2f, 0.5f + 0.2f}, 0.29f), true},
        ShapeCase{"CapsuleThroughBoxHits", kUnitBox, ColliderShape::Capsule({-3, 0.1f, 0}, {3, 0.1f, 0}, 0.01f), true},
        ShapeCase{"CapsulesSkewMiss", ColliderShape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.2f),
                  ColliderShape::Capsule({0, 0.41f, -1}, {0, 0.41f, 1}, 0.2f), false},
        ShapeCase{"CapsulesSkewHit", ColliderShape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.2f),
                  ColliderShape::Capsule({0, 0.39f, -1}, {0, 0.39f, 1}, 0.2f), true},
        ShapeCase{"SphereBesideCapsuleEndMisses", ColliderShape::Capsule({0, 0, 0}, {0, 1, 0}, 0.5f),
                  ColliderShape::Sphere({0.5f, 1.5f, 0}, 0.2f), false},
        ShapeCase{"SphereBesideCapsuleEndHits", ColliderShape::Capsule({0, 0, 0}, {0, 1, 0}, 0.5f),
                  ColliderShape::Sphere({0.4f, 1.4f, 0}, 0.2f), true},
        // Two boxes turned 45 degrees about different axes, edge against edge: at 1.45 apart only an edge-cross
        // axis separates them (every face axis overlaps).
        ShapeCase{"TurnedBoxesEdgesMiss",
                  ColliderShape::Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quaternion::Euler(0, 45, 0)),
                  ColliderShape::Box({0, 0, 1.45f}, {0.5f, 0.5f, 0.5f}, Quaternion::Euler(45, 0, 0)), false},
        ShapeCase{"TurnedBoxesEdgesHit", ColliderShape::Box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, Quaternion::Euler(0, 45, 0)),
                  ColliderShape::Box({0, 0, 1.35f}, {0.5f, 0.5f, 0.5f}, Quaternion::Euler(45, 0, 0)), true},
        ShapeCase{"FacesTouching", kUnitBox, ColliderShape::Box({1, 0, 0}, {0.5f, 0.5f, 0.5f}, Quaternion::identity()),
                  true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
