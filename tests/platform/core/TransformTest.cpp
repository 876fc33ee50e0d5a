#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, WorldFollowsParentRotationAndScale) {
    EngineContext ctx;
    auto& parent = GameObject::Create("P");
    auto& child = GameObject::Create("C", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // forward (z) turns to +x, left-handed
    parent.transform().SetLocalScale({2, 2, 2});
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    ExpectNear(child.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 0});
}

// Under a parent that only moves, a child's placement is worked out without the full product: it must be the
// product's to the bit (signed zeros included) for placements of every kind, and a parent that turns by a hair or
// scales takes the product.
TEST(TransformTest, UnderAParentThatOnlyMovesAPlacementIsTheFullProductToTheBit) {
    EngineContext ctx;
    auto& parent = GameObject::Create("P");
    auto& child = GameObject::Create("C", &parent.transform());
    struct Case {
        Vector3 parentAt;
        Quaternion parentTurn;
        Vector3 parentScale;
    } parents[] = {{{-37.5f, 0.25f, 1e5f}, Quaternion::identity(), {1, 1, 1}},
                   {{0, -0.0f, 3}, Quaternion::identity(), {1, 1, 1}},
                   {{4, 5, 6}, Quaternion::Euler(0, 1e-3f, 0), {1, 1, 1}},
                   {{4, 5, 6}, Quaternion::identity(), {1, 2, 1}}};
    const Vector3 localAt[] = {{0, 0, 0}, {-0.0f, 1.5f, -2.25f}, {1e-20f, -3e7f, 0.1f}};
    const Quaternion localTurn[] = {
        Quaternion::identity(), Quaternion::Euler(0, 180, 0), Quaternion::Euler(33, -71, 5), {0, -0.0f, 0, -1}};
    const Vector3 localScale[] = {{1, 1, 1}, {-0.5f, 2, 1e-3f}};
    for (const Case& p : parents)
        for (Vector3 at : localAt)
            for (Quaternion turn : localTurn)
                for (Vector3 scale : localScale) {
                    parent.transform().SetPositionAndRotation(p.parentAt, p.parentTurn);
                    parent.transform().SetLocalScale(p.parentScale);
                    child.transform().SetLocalPosition(at);
                    child.transform().SetLocalRotation(turn);
                    child.transform().SetLocalScale(scale);
                    const Matrix4x4 expected =
                        parent.transform().localToWorldMatrix() *
                        Matrix4x4::TRS(child.transform().localPosition(), child.transform().localRotation(), scale);
                    const Matrix4x4& world = child.transform().localToWorldMatrix();
                    for (int c = 0; c < 4; ++c)
                        for (int row = 0; row < 4; ++row)
                            EXPECT_EQ(std::bit_cast<uint32_t>(world.m[c][row]),
                                      std::bit_cast<uint32_t>(expected.m[c][row]))
                                << c << "," << row << " under " << p.parentAt.x;
                }
}

// A placement already read keeps its matrix when only its position is set again: the translation, the inverse and
// the children must all follow, under a parent that turns and scales.
TEST(TransformTest, MovingAPlacementAlreadyReadKeepsItsTurnAndScale) {
    EngineContext ctx;
    auto& parent = GameObject::Create("P");
    auto& walker = GameObject::Create("W", &parent.transform());
    auto& part = GameObject::Create("Part", &walker.transform());
    parent.transform().SetPositionAndRotation({3, 0, 0}, Quaternion::Euler(0, 90, 0));
    parent.transform().SetLocalScale({2, 2, 2});
    walker.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0));
    part.transform().SetLocalPosition({0, 0, 1});
    ExpectNear(part.transform().position(), part.transform().position());  // everything read: all clean
    ExpectNear(walker.transform().InverseTransformPoint({0, 0, 0}),
               walker.transform().InverseTransformPoint({0, 0, 0}));
    for (const Vector3 to : {Vector3{5, 1, 2}, Vector3{-4, 0, 7}}) {
        walker.transform().SetPosition(to);
        ExpectNear(walker.transform().position(), to);
        ExpectNear(walker.transform().localPosition(), parent.transform().InverseTransformPoint(to));
        ExpectNear(walker.transform().forward(), {0, 0, -1});  // turned twice by 90 degrees
        ExpectNear(part.transform().position(), to + Vector3{0, 0, -2});
        ExpectNear(walker.transform().InverseTransformPoint(to + Vector3{0, 0, -2}), {0, 0, 1});
    }
}

TEST(TransformTest, ReparentKeepsWorldPlacementUnlessAsked) {
    EngineContext ctx;
    auto& a = GameObject::Create("A");
    auto& b = GameObject::Create("B");
    auto& item = GameObject::Create("Item");
    a.transform().SetPosition({5, 1, 0});
    a.transform().SetRotation(Quaternion::Euler(0, 45, 0));
    item.transform().SetPosition({1, 2, 3});
    item.transform().SetParent(&a.transform());
    ExpectNear(item.transform().position(), {1, 2, 3});
    item.transform().SetParent(&b.transform(), false);
    ExpectNear(item.transform().position(), item.transform().localPosition());
}

TEST(TransformTest, EulerAnglesRoundTripInEngineOrder) {
    struct Case {
        Vector3 euler;
    } cases[] = {{{30, 0, 0}}, {{0, 200, 0}}, {{10, 20, 30}}, {{350, 90, 0}}, {{45, 135, 270}}};
    for (auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        EXPECT_LT(Quaternion::Angle(q, back), 0.05f) << c.euler.x << "," << c.euler.y << "," << c.euler.z;
    }
    // Z, then X, then Y: rolling first leaves the pitched-and-yawed forward unchanged.
    ExpectNear(Quaternion::Euler(0, 90, 45) * Vector3::forward(), {1, 0, 0});
}

// The arc cosine behind every angle between two vectors: across the whole range, both sides of the switch between
// its two forms at a half, and at the ends, within 4e-7 of the exact value.
TEST(TransformTest, TheArcCosineIsWithinAFewTenMillionthsEverywhere) {
    double worst = 0;
    float worstAt = 0;
    for (int i = -1000000; i <= 1000000; ++i) {
        const float x = float(i) / 1000000.0f;
        const double error = std::fabs(double(Mathf::Acos(x)) - std::acos(double(x)));
        if (error > worst) worst = error, worstAt = x;
    }
    for (float x : {0.5f, std::nextafter(0.5f, 1.0f), -0.5f, std::nextafter(-0.5f, -1.0f), 1e-30f, -1e-30f})
        EXPECT_NEAR(Mathf::Acos(x), std::acos(double(x)), 4e-7) << x;
    EXPECT_LT(worst, 4e-7) << "at " << worstAt;
    EXPECT_EQ(Mathf::Acos(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::Acos(-1.0f), Mathf::PI);
    EXPECT_FLOAT_EQ(Vector3::Angle({1, 0, 0}, {1, 1, 0}), 45.0f);
}

TEST(TransformTest, RotateTowardsTurnsAsFarAsTheLimitAllows) {
    // Turns just inside and just past the limit, limits that change from call to call, and the limits that mean
    // "do not turn" and "any turn".
    struct Case {
        float turn, limit;
    } cases[] = {{10, 2},      {1.999f, 2},  {2.001f, 2},        {2, 2},     {0.5f, 2},  {40, 90},
                 {89.99f, 90}, {90.01f, 90}, {170, 179.9f},      {179, 180}, {120, 400}, {30, 0},
                 {30, -3},     {2, 2.0002f}, {2.0002f, 2.0001f}, {3, 2},     {100, 60},  {1, -3}};
    const Quaternion from = Quaternion::Euler(0, 20, 0);
    for (const Case& c : cases) {
        const Quaternion to = Quaternion::Euler(0, 20 + c.turn, 0);
        const Quaternion r = Quaternion::RotateTowards(from, to, c.limit);
        const float expected = std::clamp(c.turn, 0.0f, std::max(c.limit, 0.0f));
        EXPECT_NEAR(Quaternion::Angle(from, r), expected, 2e-3f) << c.turn << " within " << c.limit;
        // Angle reads turns under about 0.16 degrees as none.
        EXPECT_NEAR(Quaternion::Angle(r, to), c.turn - expected, 0.2f) << c.turn << " within " << c.limit;
        EXPECT_NEAR(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w, 1.0f, 1e-5f);
    }
}

// A turn about the vertical alone past the limit takes a shorter path than any other: both ways, across the half
// turn, from either sign of the same rotation and towards either sign of the target, it is the turn the general
// path gives (which a rotation tilted by a hair takes).
TEST(TransformTest, ALevelTurnPastTheLimitIsTheGeneralOne) {
    auto yaw = [](float degrees, float sign) {
        const float half = degrees * 0.5f * Mathf::Deg2Rad;
        return Quaternion{0, sign * std::sin(half), 0, sign * std::cos(half)};
    };
    for (float from = -180; from <= 180; from += 23.3f)
        for (float turn : {-179.0f, -95.0f, -20.0f, -7.0f, 7.0f, 20.0f, 95.0f, 179.0f})
            for (float fromSign : {1.0f, -1.0f})
                for (float toSign : {1.0f, -1.0f})
                    for (float limit : {6.0f, 45.0f}) {
                        const Quaternion a = yaw(from, fromSign), b = yaw(from + turn, toSign);
                        const Quaternion level = Quaternion::RotateTowards(a, b, limit);
                        const Quaternion general =
                            Quaternion::RotateTowards({1e-30f, a.y, 0, a.w}, {1e-30f, b.y, 0, b.w}, limit);
                        EXPECT_NEAR(level.y, general.y, 2e-6f) << from << " turning " << turn;
                        EXPECT_NEAR(level.w, general.w, 2e-6f) << from << " turning " << turn;
                        EXPECT_EQ(level.x, 0.0f);
                        EXPECT_EQ(level.z, 0.0f);
                        EXPECT_NEAR(Quaternion::Angle(a, level), std::min(std::fabs(turn), limit), 2e-3f);
                    }
}

// A level heading under an upright up takes a shorter path than any other look rotation. All the way round, at
// lengths from barely past the smallest to large, it is the rotation the general path gives (which a forward tilted
// by a hair takes), sign and all, and it turns forward onto the heading.
TEST(TransformTest, ALevelLookRotationIsTheGeneralOne) {
    for (float length : {2e-5f, 1.0f, 37.0f})
        for (float degrees = -180; degrees <= 180; degrees += 0.37f) {
            const float rad = degrees * Mathf::Deg2Rad;
            const Vector3 heading{std::sin(rad) * length, 0, std::cos(rad) * length};
            for (Vector3 up : {Vector3::up(), Vector3(0, 3, 0)}) {
                const Quaternion level = Quaternion::LookRotation(heading, up);
                const Quaternion general = Quaternion::LookRotation(heading + Vector3(0, length * 1e-30f, 0), up);
                EXPECT_NEAR(level.x, general.x, 2e-6f) << degrees;
                EXPECT_NEAR(level.y, general.y, 2e-6f) << degrees;
                EXPECT_NEAR(level.z, general.z, 2e-6f) << degrees;
                EXPECT_NEAR(level.w, general.w, 2e-6f) << degrees;
                ExpectNear(level * Vector3::forward(), heading / length, 2e-6f);
            }
        }
    EXPECT_EQ(Quaternion::LookRotation({1e-6f, 0, 0}).w, 1.0f) << "too short to face: no turn";
}

TEST(TransformTest, ChangeTrackingQueuesMovedDescendantsOnce) {
    EngineContext ctx;
    auto& root = GameObject::Create("R");
    auto& leaf = GameObject::Create("L", &root.transform());
    leaf.transform().SetChangeTracking(true);
    std::vector<Transform*> moved;
    ctx.scene().TakeChangedTransforms(moved);
    moved.clear();
    root.transform().SetPosition({1, 0, 0});
    root.transform().SetPosition({2, 0, 0});
    ctx.scene().TakeChangedTransforms(moved);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], &leaf.transform());
    moved.clear();
    ctx.scene().TakeChangedTransforms(moved);
    EXPECT_TRUE(moved.empty());
}

// A pool under a moving owner: its inactive subtree is not walked on each move, yet reads and activation see the
// owner's latest placement, and a tracked pooled object is reported as moved once it is active again.
TEST(TransformTest, InactivePooledSubtreeFollowsItsMovingOwner) {
    EngineContext ctx;
    auto& owner = GameObject::Create("Owner");
    auto& pooled = GameObject::Create("Pooled", &owner.transform());
    auto& inner = GameObject::Create("Inner", &pooled.transform());
    pooled.transform().SetLocalPosition({0, 1, 0});
    inner.transform().SetLocalPosition({0, 0, 2});
    inner.transform().SetChangeTracking(true);
    pooled.SetActive(false);
    std::vector<Transform*> moved;
    ctx.scene().TakeChangedTransforms(moved);
    moved.clear();

    owner.transform().SetPosition({5, 0, 0});
    ExpectNear(inner.transform().position(), {5, 1, 2});  // read while inactive
    owner.transform().SetPosition({7, 0, 0});
    owner.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    ctx.scene().TakeChangedTransforms(moved);
    EXPECT_TRUE(moved.empty()) << "nothing of the inactive pool is queued while it moves";
    ExpectNear(inner.transform().position(), {9, 1, 0});

    owner.transform().SetPosition({0, 0, 0});
    pooled.SetActive(true);
    ExpectNear(pooled.transform().position(), {0, 1, 0});
    ExpectNear(inner.transform().position(), {2, 1, 0});
    ctx.scene().TakeChangedTransforms(moved);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], &inner.transform());
    EXPECT_TRUE(inner.transform().hasChanged);
}

// A subtree nobody read since its last move is not walked again, unless a tracked transform lies inside it:
// tracking must reach a collider under an unread parent, also after it is moved in from elsewhere.
TEST(TransformTest, MovesReachTrackedTransformsUnderUnreadSubtrees) {
    EngineContext ctx;
    auto& root = GameObject::Create("Root");
    auto& unread = GameObject::Create("Unread", &root.transform());
    auto& other = GameObject::Create("Other");
    auto& tracked = GameObject::Create("Tracked", &other.transform());
    tracked.transform().SetChangeTracking(true);
    std::vector<Transform*> moved;
    auto takeMoved = [&] {
        moved.clear();
        ctx.scene().TakeChangedTransforms(moved);
        return moved.size();
    };
    root.transform().SetPosition({1, 0, 0});
    takeMoved();

    tracked.transform().SetParent(&unread.transform(), false);
    takeMoved();
    root.transform().SetPosition({2, 0, 0});  // the parent was never read: it is stale already
    root.transform().SetPosition({3, 0, 0});
    ASSERT_EQ(takeMoved(), 1u);
    EXPECT_EQ(moved[0], &tracked.transform());
    ExpectNear(tracked.transform().position(), {3, 0, 0});

    tracked.transform().SetParent(&other.transform(), true);
    takeMoved();
    root.transform().SetPosition({4, 0, 0});
    EXPECT_EQ(takeMoved(), 0u) << "moved out, it no longer follows";
    ExpectNear(tracked.transform().position(), {3, 0, 0});

    tracked.transform().SetParent(&unread.transform(), true);
    DestroyImmediate(&tracked);
    auto& late = GameObject::Create("Late", &unread.transform());
    late.transform().SetChangeTracking(true);
    takeMoved();
    root.transform().SetPosition({5, 0, 0});
    root.transform().SetPosition({6, 0, 0});
    ASSERT_EQ(takeMoved(), 1u);
    EXPECT_EQ(moved[0], &late.transform());
}

// A walking character's parts are not visited on each of its moves once they are all stale; every way a part
// stops being stale (read at any depth, tracked later, added) reaches the next move. The cached inverse a
// world-space placement uses follows its parent too.
TEST(TransformTest, StalePartsAreSkippedUntilReadTrackedOrAdded) {
    EngineContext ctx;
    auto& walker = GameObject::Create("Walker");
    auto& model = GameObject::Create("Model", &walker.transform());
    auto& head = GameObject::Create("Head", &model.transform());
    head.transform().SetLocalPosition({0, 2, 0});
    std::vector<Transform*> moved;
    auto takeMoved = [&] {
        moved.clear();
        ctx.scene().TakeChangedTransforms(moved);
        return moved.size();
    };
    for (float x : {1.0f, 2.0f, 3.0f}) walker.transform().SetPosition({x, 0, 0});
    ExpectNear(head.transform().position(), {3, 2, 0});  // read two levels down
    walker.transform().SetPosition({4, 0, 0});
    ExpectNear(head.transform().position(), {4, 2, 0});
    ExpectNear(model.transform().position(), {4, 0, 0});
    walker.transform().SetPosition({5, 0, 0});
    ExpectNear(model.transform().position(), {5, 0, 0});  // read one level down

    walker.transform().SetPosition({6, 0, 0});
    walker.transform().SetPosition({7, 0, 0});
    head.transform().SetChangeTracking(true);
    takeMoved();
    walker.transform().SetPosition({8, 0, 0});
    ASSERT_EQ(takeMoved(), 1u) << "tracked after its owner went stale";
    EXPECT_EQ(moved[0], &head.transform());

    auto& hat = GameObject::Create("Hat", &model.transform());
    hat.transform().SetLocalPosition({0, 3, 0});
    ExpectNear(hat.transform().position(), {8, 3, 0});
    walker.transform().SetPosition({9, 0, 0});
    ExpectNear(hat.transform().position(), {9, 3, 0});

    walker.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    hat.transform().SetPosition({0, 0, 0});
    ExpectNear(hat.transform().position(), {0, 0, 0});
    walker.transform().SetPosition({-5, 0, 0});
    hat.transform().SetPosition({1, 1, 1});
    ExpectNear(hat.transform().position(), {1, 1, 1});
    ExpectNear(hat.transform().localPosition(), {-1, 1, 6});
}

}  // namespace
