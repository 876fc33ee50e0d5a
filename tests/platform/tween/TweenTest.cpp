/*
 * Runs single tweens in a headless engine at a fixed frame length and checks what they write, when
 * they end and which callbacks they fire. A test creates tweens on the fixture's transform, on
 * other objects or on plain variables through getters and setters, advances time with Frames, then
 * compares values. Frames add up within a test, so each check depends on the calls before it.
 * Exact comparisons are used where a tween has to land on its end value, tolerances for values on
 * the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTweens.h"

using namespace platform;

namespace {

// Headless frames are 1/60 s, so a one-second tween ends on frame 60.
struct TweenTest : ::testing::Test {
    // Has to stay ahead of mover: members are initialised in order, and creating the object needs
    // a living context.
    EngineContext ctx;
    Transform& mover = GameObject::Create("Mover").transform();
    void Frames(int n) { ctx.RunFrames(n); }
};

TEST_F(TweenTest, MovesOnceAFrameAndLandsExactlyOnTheEndOnTheLastFrame) {
    int completed = 0;
    Tween t = TweenMove(mover, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    EXPECT_EQ(mover.position().x, 0.0f);  // nothing moves before the first frame
    Frames(30);
    EXPECT_NEAR(mover.position().x, 5.0f, 1e-3f);
    // Frame 59, one short of the end: the tween is still below 10 and has not reported completion.
    Frames(29);
    EXPECT_LT(mover.position().x, 10.0f);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(mover.position().x, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    // Frames after the end must neither move the target again nor repeat the completion callback.
    Frames(5);
    EXPECT_EQ(mover.position().x, 10.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, EveryEaseEndsExactlyOnAnEndValueThatFloatsCannotHitByInterpolation) {
    const Ease eases[] = {Ease::OutQuad, Ease::Linear,     Ease::InExpo,
                          Ease::OutBack, Ease::OutElastic, Ease::InOutBounce};
    for (Ease ease : eases) {
        SCOPED_TRACE(static_cast<int>(ease));
        float value = 0.1f;
        // Both lambdas refer to value, which dies with the loop iteration, so the tween has to be
        // finished within the 60 frames below.
        Tween t = Tweens::To([&] { return value; }, [&](float v) { value = v; }, 0.7f, 1.0f).SetEase(ease);
        Frames(59);
        EXPECT_NE(value, 0.7f);
        EXPECT_TRUE(t.IsActive());
        Frames(1);
        // Compared exactly on purpose: the last write must be the end value itself, whatever
        // rounding the interpolation or the ease brings in.
        EXPECT_EQ(value, 0.7f);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    TweenMove(mover, {10, 0, 0}, 1.0f);
    Frames(30);
    // OutQuad at half time gives 1 - 0.5^2 = 0.75, hence 7.5; a linear tween would stand at 5.
    EXPECT_NEAR(mover.position().x, 7.5f, 1e-3f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheDelayEnds) {
    Tween t = TweenMove(mover, {10, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    Frames(10);
    mover.SetPosition({2, 0, 0});  // moved by someone else while the tween waits
    // Frame 29, the last one before the delay of 0.5 s is over, so the position set above is still
    // untouched.
    Frames(19);
    EXPECT_EQ(mover.position().x, 2.0f);
    Frames(16);  // 0.75 s: half way from where it stood when the delay ended
    // Half of the way from 2 to 10 is 6. A start value read when the tween was created would give
    // 5.
    EXPECT_NEAR(mover.position().x, 6.0f, 1e-3f);
    Frames(14);
    EXPECT_TRUE(t.IsActive());
    Frames(1);
    EXPECT_EQ(mover.position().x, 10.0f);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrement) {
    struct Case {
        LoopType type;
        float atOneAndAQuarter;
        float atEnd;
    };
    // Incremental begins the second loop where the first ended: 10 + 2.5 at 1.25 s, and 20 at the
    // end. Yoyo ends at its start because the number of loops is even.
    const Case cases[] = {
        {LoopType::Restart, 2.5f, 10.0f}, {LoopType::Yoyo, 7.5f, 0.0f}, {LoopType::Incremental, 12.5f, 20.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Puts the target back to the origin, since each tween takes its start from where the
        // previous case left the target.
        mover.SetPosition({});
        int completed = 0;
        Tween t = TweenMove(mover, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(2, c.type).OnComplete([&] {
            ++completed;
        });
        Frames(75);
        EXPECT_NEAR(mover.position().x, c.atOneAndAQuarter, 1e-3f);
        Frames(44);
        EXPECT_TRUE(t.IsActive());
        EXPECT_EQ(completed, 0);
        Frames(1);
        EXPECT_EQ(mover.position().x, c.atEnd);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    int completed = 0;
    Tween t = TweenMove(mover, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
        ++completed;
    });
    // The ten finished loops are an even number, so the Yoyo is running forwards and a quarter of
    // the loop gives 2.5.
    Frames(60 * 10 + 15);  // ten loops and a quarter: forwards again
    EXPECT_NEAR(mover.position().x, 2.5f, 1e-3f);
    Frames(30);  // backwards in loop eleven
    EXPECT_NEAR(mover.position().x, 7.5f, 1e-3f);
    EXPECT_TRUE(t.IsPlaying());
    EXPECT_EQ(completed, 0);
    // With endless loops the total duration is infinite, not the length of one loop.
    EXPECT_TRUE(std::isinf(t.Duration()));
}

TEST_F(TweenTest, RelativeEndsAreOffsetsFromWhereTheTargetStandsWhenTheTweenStarts) {
    mover.SetPosition({1, 2, 3});
    // The offset is added to the position found on the first frame: 3 + 5 = 8. Added to the
    // position at this call it would end at 7.
    TweenMove(mover, {0, 5, 0}, 0.5f).SetRelative();
    mover.SetPosition({1, 3, 3});  // before the first frame, so this is the start
    Frames(30);
    EXPECT_EQ(mover.position(), Vector3(1, 8, 3));
}

TEST_F(TweenTest, RelativeEndlessSpinTurnsOnceEveryPeriod) {
    // FastBeyond360 keeps the whole turn; the shorter way to an angle 360 degrees on would be no
    // turn at all.
    TweenRotate(mover, {0, 360, 0}, 5.0f, RotateMode::FastBeyond360)
        .SetRelative()
        .SetLoops(-1, LoopType::Restart)
        .SetEase(Ease::Linear);
    Frames(150);
    EXPECT_NEAR(mover.eulerAngles().y, 180.0f, 0.05f);
    // 375 frames are one period of 5 s and 1.25 s of the next: a quarter turn, 90 degrees.
    Frames(150 + 75);  // 6.25 s
    EXPECT_NEAR(mover.eulerAngles().y, 90.0f, 0.05f);
}

TEST_F(TweenTest, TurningAboutOneEulerAxisMatchesTheEulerAnglesOnTheWay) {
    for (int axis = 0; axis < 3; ++axis) {
        SCOPED_TRACE(axis);
        const Vector3 start{10, 20, 30};
        Vector3 by, half;
        by[static_cast<std::size_t>(axis)] = 400;
        // The offset expected at frame 15, which is a quarter of the turn: 400 / 4 = 100 degrees.
        half[static_cast<std::size_t>(axis)] = 100;
        mover.SetRotation(Quaternion::Euler(start));
        TweenRotate(mover, by, 1.0f, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear);
        Frames(15);
        // Compares rotations by the angle between them, because different Euler triples can
        // describe the same rotation, such as 400 and 40 degrees about one axis.
        EXPECT_LT(Quaternion::Angle(mover.rotation(), Quaternion::Euler(start + half)), 0.05f);
        Frames(45);
        EXPECT_LT(Quaternion::Angle(mover.rotation(), Quaternion::Euler(start + by)), 0.05f);
    }
}

// Spins compute their turn's sine and cosine themselves: every frame of long spins (through every quadrant many
// times, both ways, about each axis), with and without a turned parent, must match the Euler angles.
TEST_F(TweenTest, LongSpinsMatchTheEulerAnglesOnEveryFrame) {
    Transform& parent = GameObject::Create("Parent").transform();
    parent.SetRotation(Quaternion::Euler(30, -45, 10));
    const Vector3 start{10, 20, 30};
    for (const bool parented : {false, true}) {
        for (int axis = 0; axis < 3; ++axis) {
            // Spread over 60 frames, 100000 degrees are about 1667 a frame, more than four and a
            // half turns, so consecutive frames land far apart on the circle.
            for (const float turn : {100000.0f, -76543.0f}) {
                SCOPED_TRACE(testing::Message() << "parented " << parented << " axis " << axis << " turn " << turn);
                Transform& spinner = GameObject::Create("Spinner").transform();
                if (parented) spinner.SetParent(&parent, false);
                // Set after parenting, so that the spin starts from the same rotation with and
                // without the parent.
                spinner.SetRotation(Quaternion::Euler(start));
                // Read back instead of using start: the expected angles are built on the triple
                // the transform reports, which may differ slightly from the one that was set.
                const Vector3 startEuler = spinner.eulerAngles();
                Vector3 by;
                by[static_cast<std::size_t>(axis)] = turn;
                TweenRotate(spinner, by, 1.0f, RotateMode::FastBeyond360).SetRelative().SetEase(Ease::Linear);
                // Keeps the largest error of the 60 frames, so each combination reports one
                // failure at most.
                float worst = 0;
                for (int frame = 1; frame <= 60; ++frame) {
                    Frames(1);
                    const Quaternion expected = Quaternion::Euler(startEuler + by * (static_cast<float>(frame) / 60));
                    worst = std::max(worst, Quaternion::Angle(spinner.rotation(), expected));
                }
                EXPECT_LT(worst, 0.05f);
            }
        }
    }
}

TEST_F(TweenTest, RotateModes) {
    struct Case {
        RotateMode mode;
        float halfWay;  // Euler y after half the time, turning from 0 to 270
    };
    // Fast takes the shorter way from 0 to 270, which is -90 degrees: half of it is -45, read as
    // 315. FastBeyond360 turns the full 270 and stands at 135.
    const Case cases[] = {{RotateMode::Fast, 315.0f}, {RotateMode::FastBeyond360, 135.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        mover.SetRotation(Quaternion::identity());
        TweenRotate(mover, {0, 270, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
        Frames(30);
        EXPECT_NEAR(mover.eulerAngles().y, c.halfWay, 0.05f);
        Frames(30);
        EXPECT_NEAR(mover.eulerAngles().y, 270.0f, 0.01f);
    }
}

TEST_F(TweenTest, QuaternionRotationThereAndBackReturnsExactlyToTheStart) {
    const Quaternion start = Quaternion::Euler(45, 30, 0);
    const Vector3 startPos{1, 10, -20};
    mover.SetPositionAndRotation(startPos, start);
    // The two tweens share a target but drive different properties, so they run side by side
    // without disturbing each other.
    TweenRotateQuaternion(mover, Quaternion::Euler(10, 200, 5), 0.25f);
    TweenMove(mover, {7, 3, 2}, 0.25f);
    Frames(15);
    EXPECT_EQ(mover.rotation(), Quaternion::Euler(10, 200, 5));
    TweenRotateQuaternion(mover, start, 0.25f);
    TweenMove(mover, startPos, 0.25f);
    Frames(15);
    // Exact equality shows that the end rotation is written as it was given; an end rebuilt
    // through Euler angles could come back slightly changed.
    EXPECT_EQ(mover.rotation(), start);
    EXPECT_EQ(mover.position(), startPos);
}

TEST_F(TweenTest, JumpArcsPeakAtTheJumpPowerAndLandBetweenJumps) {
    struct Case {
        int jumps;
        int frame;
        float y;
    };
    // Linear ease; one second to (4, 0, 0) with power 2.
    const Case cases[] = {{1, 30, 2.0f}, {1, 15, 1.5f}, {2, 30, 0.0f}, {2, 15, 2.0f}, {1, 60, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jumps * 100 + c.frame);
        mover.SetPosition({});
        TweenJump(mover, {4, 0, 0}, 2.0f, c.jumps, 1.0f).SetEase(Ease::Linear);
        Frames(c.frame);
        EXPECT_NEAR(mover.position().y, c.y, 1e-3f);
        EXPECT_NEAR(mover.position().x, 4.0f * static_cast<float>(c.frame) / 60.0f, 1e-3f);
        // Most cases stop in mid-air. A jump left running would go on moving the same target
        // during the next case.
        KillTweens(mover);
    }
}

TEST_F(TweenTest, CurvedPathPassesItsWaypointsAtConstantSpeedAndEndsOnTheLast) {
    const Vector3 middle{5, 5, 0}, last{10, 0, 0};
    TweenAlongPath(mover, {middle, last}, 1.0f, PathType::CatmullRom, PathMode::Full3D, 10).SetEase(Ease::Linear);
    // Starts with the position before the first frame, so 61 samples give 60 steps and the index
    // of a sample equals its frame.
    std::vector<Vector3> samples{mover.position()};
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        samples.push_back(mover.position());
    }
    EXPECT_EQ(samples.back(), last);
    float closest = 1e9f, minStep = 1e9f, maxStep = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        closest = std::min(closest, Vector3::Distance(samples[i], middle));
        const float step = Vector3::Distance(samples[i - 1], samples[i]);
        minStep = std::min(minStep, step);
        maxStep = std::max(maxStep, step);
    }
    // A path through the middle point at even speed has a sample nearer to it than one step.
    EXPECT_LT(closest, maxStep);
    EXPECT_LT(maxStep / minStep, 1.1f);     // by parameter instead of length it would be 1.66
    // The path is symmetric, so the middle point falls on frame 30 and frame 15 is half way there
    // by length. The straight line would be at y = 2.5.
    EXPECT_GT(samples[15].y, 2.5f + 0.1f);  // bulges past the straight line to the middle point
}

TEST_F(TweenTest, StraightPathRunsAlongItsSegmentsByLength) {
    TweenAlongPath(mover, {{5, 5, 0}, {10, 0, 0}}, 1.0f, PathType::Linear).SetEase(Ease::Linear);
    Frames(15);
    // Each segment is as long as the other, so a quarter of the time is half of the first one:
    // (2.5, 2.5, 0).
    EXPECT_NEAR(Vector3::Distance(mover.position(), {2.5f, 2.5f, 0}), 0.0f, 1e-3f);
}

TEST_F(TweenTest, WholeNumberTweensCountExactlyPastFloatPrecision) {
    // The 37 steps between the ends are too fine for a float of this size, so the values in
    // between have to be computed without going through one.
    const int start = 2'100'000'000, end = start + 37;  // floats are 256 apart up here
    int value = start;
    std::vector<int> seen;
    Tweens::To([&] { return value; },
               [&](int v) {
                   value = v;
                   seen.push_back(v);
               },
               end, 1.0f);
    Frames(60);
    // Stops the test here when the setter was never called, since front() on an empty vector is
    // undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(value, end);
    EXPECT_GE(seen.front(), start);
    // Repeats are allowed, as 60 frames share only 38 different values, but the count must never
    // step back.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1], seen[i]);
}

TEST_F(TweenTest, VirtualFloatAndDelayedCall) {
    std::vector<float> values;
    int calls = 0;
    ValueTweens::Float(3.0f, 1.0f, 0.5f, [&](float v) { values.push_back(v); });
    ValueTweens::DelayedCall(0.5f, [&] { ++calls; });
    Frames(29);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    // One value for each of the 30 frames and none at creation, which is also why the first one is
    // already below 3.
    ASSERT_EQ(values.size(), 30u);
    EXPECT_EQ(values.back(), 1.0f);
    EXPECT_LT(values.front(), 3.0f);
    Frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(values.size(), 30u);
}

TEST_F(TweenTest, AtTimeScaleZeroGameTimeTweensHoldWhileRealTimeOnesRun) {
    Time::SetTimeScale(0.0f);
    Frames(1);  // the paused time scale applies from the next frame
    Transform& realTime = GameObject::Create("RealTime").transform();
    int scaledCalls = 0, realCalls = 0;
    TweenMove(mover, {10, 0, 0}, 0.5f);
    TweenMove(realTime, {10, 0, 0}, 0.5f).SetUpdate(true);
    ValueTweens::DelayedCall(0.25f, [&] { ++scaledCalls; });
    // The last argument has the delay run on real time, as SetUpdate(true) does for the tween
    // above.
    ValueTweens::DelayedCall(
        0.25f, [&] { ++realCalls; }, true);
    Frames(60);
    EXPECT_EQ(mover.position().x, 0.0f);
    EXPECT_EQ(realTime.position().x, 10.0f);
    EXPECT_EQ(scaledCalls, 0);
    EXPECT_EQ(realCalls, 1);
    Time::SetTimeScale(1.0f);
    // One frame for the restored time scale to apply, then the 30 frames of the half-second move,
    // which has made no progress until now.
    Frames(31);
    EXPECT_EQ(mover.position().x, 10.0f);
    EXPECT_EQ(scaledCalls, 1);
}

TEST_F(TweenTest, KillByTargetStopsOnlyThatTargetsTweensWithOrWithoutCompleting) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        Transform& other = GameObject::Create("Other").transform();
        mover.SetPosition({});
        mover.SetLocalScale(Vector3::one());
        std::vector<std::string> log;
        // OnKill is expected in both rounds, OnComplete only when the kill completes the tween,
        // and then ahead of OnKill.
        TweenMove(mover, {10, 0, 0}, 1.0f).OnComplete([&] { log.push_back("move done"); }).OnKill([&] {
            log.push_back("move killed");
        });
        TweenScale(mover, 3.0f, 1.0f);
        Tween others = TweenMove(other, {10, 0, 0}, 1.0f);
        Frames(30);
        const Vector3 halfWay = mover.position();
        // Counts the move and the scale of mover; the tween on the other object is not included.
        EXPECT_EQ(KillTweens(mover, complete), 2);
        if (complete) {
            EXPECT_EQ(mover.position().x, 10.0f);
            EXPECT_EQ(mover.localScale(), Vector3(3, 3, 3));
            EXPECT_EQ(log, (std::vector<std::string>{"move done", "move killed"}));
        } else {
            EXPECT_EQ(log, (std::vector<std::string>{"move killed"}));
        }
        // Reaches frame 60, where the untouched tween ends by itself and its handle becomes
        // inactive.
        Frames(30);
        EXPECT_EQ(mover.position(), complete ? Vector3(10, 0, 0) : halfWay);
        EXPECT_EQ(other.position().x, 10.0f);
        EXPECT_FALSE(Tweens::IsTweening(mover));
        EXPECT_FALSE(others.IsActive());
    }
}

// Offers the value through a getter and a setter only, the accessor pair that TweenFillAmount has
// to find on a component.
struct FakeImage : Component {
    float fillAmount() const { return fill_; }
    void SetFillAmount(float v) { fill_ = v; }
    float fill_ = 0;
};

TEST_F(TweenTest, DestroyedTargetsAndLinksStopTheirTweensSilently) {
    GameObject& doomed = GameObject::Create("Doomed");
    FakeImage& image = GameObject::Create("Image").AddComponent<FakeImage>();
    GameObject& owner = GameObject::Create("Owner");
    int callbacks = 0;
    // One counter serves the completion and kill callbacks of all three tweens, so a single zero
    // at the end covers them together.
    auto count = [&] { ++callbacks; };
    Tween move = TweenMove(doomed.transform(), {10, 0, 0}, 1.0f).OnComplete(count).OnKill(count).OnUpdate([] {});
    Tween fill = TweenFillAmount(image, 1.0f, 1.0f).OnComplete(count).OnKill(count);
    // A delayed call is not tied to an object by itself; the link makes it end when the owner is
    // destroyed.
    Tween call = ValueTweens::DelayedCall(0.5f, count).SetLink(owner).OnKill(count);
    Frames(10);
    Destroy(doomed);
    Destroy(image.gameObject());
    Destroy(owner);
    // Runs to frame 70, past the time at which each of the three would have finished.
    Frames(60);
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fill.IsActive());
    EXPECT_FALSE(call.IsActive());
}

TEST_F(TweenTest, HandlesOfFinishedTweensControlNothingEvenWhenTheirSlotIsReused) {
    Tween first = TweenMove(mover, {1, 0, 0}, 0.1f);
    Frames(6);
    ASSERT_FALSE(first.IsActive());
    Tween second = TweenMove(mover, {5, 0, 0}, 1.0f);
    // Without this match the test would prove nothing: both handles share the index, so the old
    // one must be told apart by something more than it.
    EXPECT_EQ(first.id().index, second.id().index);  // the pool reused the record
    first.Kill();
    first.Complete();
    // Setters on a stale handle can still be chained and do nothing. Were the callback to reach
    // the second tween, its completion would fail the test.
    first.SetEase(Ease::InBack).SetLoops(3).OnComplete([] { FAIL(); });
    EXPECT_TRUE(second.IsActive());
    Frames(60);
    EXPECT_EQ(mover.position().x, 5.0f);
    EXPECT_EQ(Tween().IsActive(), false);
}

TEST(TweenContextTest, HandlesFromAnEarlierContextDoNotControlALaterOne) {
    // Lives outside the inner block so that the handle outlasts the context it came from. The test
    // uses no fixture, as that would bring a context of its own.
    Tween old;
    {
        EngineContext first;
        old = TweenMove(GameObject::Create().transform(), {1, 0, 0}, 1.0f);
        ASSERT_TRUE(old.IsActive());
    }
    EngineContext second;
    Tween fresh = TweenMove(GameObject::Create().transform(), {1, 0, 0}, 1.0f);
    // The later context hands out the same index again, which makes this the case where the two
    // handles could be confused.
    ASSERT_EQ(old.id().index, fresh.id().index);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    EXPECT_TRUE(fresh.IsActive());
}

TEST_F(TweenTest, CallbackOrderWithinAFrameAndTweensStartedByCallbacksWaitForTheNextFrame) {
    std::vector<std::string> log;
    Transform& late = GameObject::Create("Late").transform();
    // Each callback owns a copy of its text, because the parameter is gone by the time the
    // callback runs; the log is shared by reference.
    auto note = [&](std::string s) { return [&log, s] { log.push_back(s); }; };
    TweenMove(mover, {1, 0, 0}, 0.5f).OnUpdate(note("a update")).OnComplete([&] {
        log.push_back("a complete");
        TweenMove(late, {1, 0, 0}, 0.5f).SetEase(Ease::Linear);
    });
    TweenScale(mover, 2.0f, 0.5f).OnComplete(note("b complete")).OnKill(note("b kill"));
    Frames(29);
    // Drops the update entries of the first 29 frames, leaving the events of the final frame
    // alone.
    log.clear();
    Frames(1);
    // The first tween finishes its update and completion before the second one is handled, so the
    // order follows their creation.
    EXPECT_EQ(log, (std::vector<std::string>{"a update", "a complete", "b complete", "b kill"}));
    EXPECT_EQ(late.position().x, 0.0f);
    // The first frame of the tween started by the callback: one of its 30 frames, so 1/30 of the
    // way.
    Frames(1);
    EXPECT_NEAR(late.position().x, 1.0f / 30.0f, 1e-4f);
}

TEST_F(TweenTest, PauseResumeCompleteAndRestartAKeptTween) {
    int completed = 0;
    Tween t =
        TweenMove(mover, {10, 0, 0}, 1.0f).SetEase(Ease::Linear).SetAutoKill(false).OnComplete([&] { ++completed; });
    Frames(30);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // Half a second passes while paused; none of it counts, so 15 frames after Play the target is
    // at 7.5 and not further.
    Frames(30);
    EXPECT_NEAR(mover.position().x, 5.0f, 1e-3f);
    t.Play();
    Frames(15);
    EXPECT_NEAR(mover.position().x, 7.5f, 1e-3f);
    t.Complete();
    EXPECT_EQ(mover.position().x, 10.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(t.IsActive());  // kept
    EXPECT_TRUE(t.IsComplete());
    t.Restart();
    // Restart puts the target back to its start at once, without waiting for a frame.
    EXPECT_EQ(mover.position().x, 0.0f);
    Frames(60);
    EXPECT_EQ(mover.position().x, 10.0f);
    EXPECT_EQ(completed, 2);
}

TEST_F(TweenTest, ACallbackMayReplaceItselfAndRestartItsTween) {
    std::vector<std::string> log;
    const std::string second(64, 'b');  // too long for std::function's inline buffer: the callback lives on the heap
    Tween t = TweenMove(mover, {1, 0, 0}, 0.25f).SetAutoKill(false);
    t.OnComplete([&log, &t, second] {
        log.push_back("first");
        // Replaces the callback that is running at this moment. Its captures are still needed by
        // the line below, so they have to stay alive until it returns.
        t.OnComplete([&log, second] { log.push_back(second); });
        t.Restart();
    });
    // Two passes of 15 frames: the first callback restarts the tween on frame 15 and the
    // replacement fires on frame 30.
    Frames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"first", second}));
}

struct FakeGroup {  // not an engine object: its address is only a key
    float alpha = 1;
};
// Reached through color and SetColor. A fade has to read the whole colour and write it back with
// only alpha changed.
struct FakeGraphic : Component {
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    Color color_{0.2f, 0.4f, 0.6f, 1.0f};
};
// Its accessors take an index, so the tween has to carry the shape it drives; the second weight
// shows that the neighbour stays untouched.
struct FakeMesh : Component {
    float GetBlendShapeWeight(int i) const { return weights[i]; }
    void SetBlendShapeWeight(int i, float w) { weights[i] = w; }
    float weights[2] = {0, 0};
};

TEST_F(TweenTest, PropertyShortcutsFindFieldsOrAccessorsAndKillByTheirObject) {
    FakeImage& image = GameObject::Create("Bar").AddComponent<FakeImage>();
    FakeGraphic& graphic = GameObject::Create("Icon").AddComponent<FakeGraphic>();
    FakeMesh& mesh = GameObject::Create("Arrow").AddComponent<FakeMesh>();
    FakeGroup group;
    TweenFillAmount(image, 0.75f, 0.25f).SetEase(Ease::InExpo);
    TweenFade(group, 0.0f, 0.5f);
    TweenFade(graphic, 0.0f, 0.5f);
    TweenBlendShapeWeight(mesh, 0, 100.0f, 1.0f).SetLoops(-1, LoopType::Yoyo);
    Frames(15);
    EXPECT_EQ(image.fillAmount(), 0.75f);
    Frames(15);
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_EQ(graphic.color(), Color(0.2f, 0.4f, 0.6f, 0.0f));
    Frames(30);
    // Frame 60 is the turning point of an endless Yoyo and not its end, so the value is compared
    // with a tolerance.
    EXPECT_NEAR(mesh.weights[0], 100.0f, 1e-3f);
    EXPECT_EQ(mesh.weights[1], 0.0f);
    Frames(15);
    EXPECT_LT(mesh.weights[0], 100.0f);  // on its way back
    EXPECT_EQ(KillTweens(mesh), 1);
    TweenFillAmount(image, 0.0f, 1.0f);
    EXPECT_EQ(Tweens::Kill(image), 1);
    TweenFade(group, 1.0f, 1.0f);
    // Found by address alone. The group is a plain local, whose end the engine does not notice, so
    // its tween is removed before it goes out of scope.
    EXPECT_EQ(Tweens::Kill(&group), 1);
}

TEST_F(TweenTest, AFailingCallbackIsLoggedAndTheOtherTweensGoOn) {
    // Keeps the expected exception off the console; the capture below still records it for the
    // check.
    Debug::SetPrintToStderr(false);
    LogCapture log;
    ValueTweens::DelayedCall(0.1f, [] { throw std::runtime_error("boom"); });
    TweenMove(mover, {1, 0, 0}, 0.5f);
    // The exception comes on frame 6, and the move has to keep running through the remaining
    // frames to its end on frame 30.
    Frames(30);
    Debug::SetPrintToStderr(true);
    EXPECT_TRUE(log.Contains(LogType::Exception, "boom"));
    EXPECT_EQ(mover.position().x, 1.0f);
}

}  // namespace
