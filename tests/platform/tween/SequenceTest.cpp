/*
 * Plays sequences in a headless engine whose frames have a fixed length, so timeline times turn
 * into exact frame numbers. Each test builds a sequence, advances it with Frames, and checks
 * transforms or the log of callbacks that Note fills with names and frames. Frame counts add up
 * within a test, so changing one Frames call shifts the timeline time of the checks after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"
#include "platform/tween/ValueTweens.h"

using namespace platform;

namespace {

// Headless frames are 1/60 s: a timeline time T is reached on frame 60 x T (counting from 1).
struct SequenceTest : ::testing::Test {
    // Declared first because members are initialised in order: the context has to exist before the
    // two objects are created, and it is destroyed after the members below it.
    EngineContext ctx;
    Transform& a = GameObject::Create("A").transform();
    Transform& b = GameObject::Create("B").transform();
    void Frames(int n) { ctx.RunFrames(n); }

    std::vector<std::pair<std::string, int>> events;
    std::function<void()> Note(std::string name) {
        // During a callback frameCount is still one short of the frame number counted from 1, so
        // the one added here makes 0.5 s read as frame 30.
        return [this, name] { events.emplace_back(name, Time::frameCount() + 1); };
    }
};

TEST_F(SequenceTest, InsertedTweensStartAtTheirTimeFromWhereTheirTargetStandsThen) {
    // A tree knocked over: a jump, a turn that starts 0.15 s into it, a pause, then it shrinks away.
    int completed = 0;
    // The inserted turn ends at 0.15 + 0.35 = 0.5 s, later than the jump at 0.35 s, and so moves
    // the end of the sequence. The interval then runs from 0.5 to 1.5 s and the shrinking from 1.5
    // to 1.75 s.
    Sequence s = Tweens::Sequence()
                     .Append(TweenJump(a, {16, 0, 0}, 5.0f, 1, 0.35f))
                     .Insert(0.15f, TweenRotate(a, {60, 0, 0}, 0.35f))
                     .AppendInterval(1.0f)
                     .Append(TweenScale(a, 0.0f, 0.25f))
                     .OnComplete([&] { ++completed; });
    EXPECT_FLOAT_EQ(s.Duration(), 1.75f);
    Frames(5);
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    // Made at frame 5, before the turn begins at frame 9. Had the turn read its start when the
    // sequence was built, this rotation would be lost at frame 9.
    a.SetRotation(turned);  // someone else turns it before the turn begins
    Frames(3);              // 0.133 s
    EXPECT_EQ(a.rotation(), turned);
    Frames(1);  // 0.15 s: the turn starts from there
    EXPECT_LT(Quaternion::Angle(a.rotation(), turned), 0.5f);
    Frames(12);  // 0.35 s
    EXPECT_EQ(a.position(), Vector3(16, 0, 0));
    Frames(9);  // 0.5 s
    EXPECT_EQ(a.rotation(), Quaternion::Euler(60, 0, 0));
    Frames(59);  // 1.483 s
    EXPECT_EQ(a.localScale(), Vector3::one());
    Frames(15);  // 1.733 s
    EXPECT_GT(a.localScale().x, 0.0f);
    EXPECT_EQ(completed, 0);
    Frames(1);  // 1.75 s
    EXPECT_EQ(a.localScale(), Vector3::zero());
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, AppendJoinInsertCallbacksAndPrependedIntervalsFireAtTheirTimes) {
    auto idle = [](float) {};
    // Join starts B together with A, and C follows at 0.5 s, where the longer of the two ends.
    // Prepending shifts what was placed before it, the inserted callback included: 0.6 s becomes
    // 0.85 s, which is frame 51.
    Sequence s = Tweens::Sequence()
                     .Append(ValueTweens::Float(0, 1, 0.5f, idle).OnComplete(Note("A")))   // 0 .. 0.5
                     .Join(ValueTweens::Float(0, 1, 0.25f, idle).OnComplete(Note("B")))    // 0 .. 0.25
                     .Append(ValueTweens::Float(0, 1, 0.25f, idle).OnComplete(Note("C")))  // 0.5 .. 0.75
                     .InsertCallback(0.6f, Note("at 0.6"))
                     .AppendCallback(Note("end"))
                     .PrependInterval(0.25f)  // everything a quarter second later
                     .OnComplete(Note("sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    // Ten frames more than the sequence lasts, so a callback that fired again after the end would
    // show up in the log.
    Frames(70);
    using E = std::vector<std::pair<std::string, int>>;
    // Three events share frame 60, and their order is part of the check: the tween's own
    // completion, then the callback appended behind it, then the completion of the whole sequence.
    EXPECT_EQ(events, (E{{"B", 30}, {"A", 45}, {"at 0.6", 51}, {"C", 60}, {"end", 60}, {"sequence", 60}}));
}

TEST_F(SequenceTest, LoopsRestartOrPlayBackwards) {
    struct Case {
        LoopType type;
        float atOneAndAQuarter;
        float atEnd;
        int callbacks;  // a callback fires when the timeline passes it forwards
    };
    // At 1.25 s the second pass is a quarter done: restarted it stands at 2.5, played backwards at
    // 10 - 2.5 = 7.5. The callback sits at the end of the pass, which the backward pass leaves but
    // does not cross forwards, hence one call for Yoyo.
    const Case cases[] = {{LoopType::Restart, 2.5f, 10.0f, 2}, {LoopType::Yoyo, 7.5f, 0.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        a.SetPosition({});
        int callbacks = 0, completed = 0;
        Tweens::Sequence()
            .Append(TweenMove(a, {10, 0, 0}, 1.0f).SetEase(Ease::Linear))
            .AppendCallback([&] { ++callbacks; })
            .SetLoops(2, c.type)
            .OnComplete([&] { ++completed; });
        Frames(75);
        EXPECT_NEAR(a.position().x, c.atOneAndAQuarter, 1e-3f);
        // Frame 119, the last one before both one-second passes are over.
        Frames(44);
        EXPECT_EQ(completed, 0);
        Frames(1);
        EXPECT_EQ(a.position().x, c.atEnd);
        EXPECT_EQ(callbacks, c.callbacks);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(SequenceTest, NestedSequencesPlayTheirOwnLoopsInPlace) {
    // Both loops count towards the length of the nested sequence: it fills 0.25 to 1.25 s of the
    // outer timeline, with passes ending on frames 45 and 75. The move of b takes the last quarter
    // second, up to frame 90.
    Sequence inner = Tweens::Sequence()
                         .Append(TweenMove(a, {10, 0, 0}, 0.5f).SetEase(Ease::Linear))
                         .AppendCallback(Note("inner pass"))
                         .SetLoops(2);
    Tweens::Sequence()
        .AppendInterval(0.25f)
        .Append(inner)
        .Append(TweenMove(b, {10, 0, 0}, 0.25f).OnComplete(Note("b")))
        .OnComplete(Note("outer"));
    Frames(30);  // 0.5 s: a quarter into the first inner pass
    // The inner sequence started at 0.25 s, so 0.25 s of its 0.5 s pass has been played: half of
    // 10.
    EXPECT_NEAR(a.position().x, 5.0f, 1e-3f);
    Frames(60);
    using E = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(events, (E{{"inner pass", 45}, {"inner pass", 75}, {"b", 90}, {"outer", 90}}));
    EXPECT_EQ(a.position().x, 10.0f);
}

TEST_F(SequenceTest, KillingANestedTweensTargetSkipsItWhileTheSequenceGoesOn) {
    for (bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        a.SetPosition({});
        b.SetPosition({});
        int completed = 0;
        Tweens::Sequence()
            .Append(TweenMove(a, {10, 0, 0}, 0.5f))
            .Append(TweenMove(b, {10, 0, 0}, 0.5f))
            .OnComplete([&] { ++completed; });
        Frames(15);
        const float stoppedAt = a.position().x;
        // Counts the move of a alone, as b's tween has another target. With complete set, a jumps
        // to its end value at once; otherwise it stays where frame 15 left it.
        EXPECT_EQ(KillTweens(a, complete), 1);
        // Brings the total to 60 frames: the killed tween leaves its time on the timeline, so b
        // still moves from 0.5 to 1 s.
        Frames(45);
        EXPECT_EQ(a.position().x, complete ? 10.0f : stoppedAt);
        EXPECT_EQ(b.position().x, 10.0f);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(SequenceTest, KillingTheSequenceOrDestroyingATargetStopsItsTweensWithoutACrash) {
    // The handle is kept to show that a nested tween ends together with the sequence that holds
    // it.
    Tween nested = TweenMove(a, {10, 0, 0}, 0.5f);
    Sequence s = Tweens::Sequence().Append(nested).Append(TweenMove(b, {10, 0, 0}, 0.5f));
    Frames(10);
    s.Kill();
    EXPECT_FALSE(nested.IsActive());
    const float stoppedAt = a.position().x;
    Frames(60);
    EXPECT_EQ(a.position().x, stoppedAt);
    // Still at zero because the kill came at frame 10, before b's move was due at frame 30.
    EXPECT_EQ(b.position().x, 0.0f);

    GameObject& doomed = GameObject::Create("Doomed");
    int completed = 0;
    Tweens::Sequence()
        .Append(TweenMove(doomed.transform(), {10, 0, 0}, 0.5f))
        .Append(TweenMove(b, {10, 0, 0}, 0.5f))
        .OnComplete([&] { ++completed; });
    Frames(10);
    // Destroyed in the middle of its move. The sequence skips that tween, goes on to b and still
    // completes once.
    Destroy(doomed);
    Frames(60);
    EXPECT_EQ(b.position().x, 10.0f);
    EXPECT_EQ(completed, 1);
}

}  // namespace
