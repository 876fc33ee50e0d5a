/*
 * Checks coroutines owned by behaviours: when they resume, what stops them, and how they wait for
 * frames, time, predicates, other routines and tasks. Most routines report through references to
 * locals of the test, and the tests advance the engine by hand and compare the result after each
 * step. A routine runs inside StartCoroutine up to its first wait, so expected counts include that
 * first part. The last test covers Event subscriptions and needs no engine context.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/core/EngineContext.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Task.h"

using namespace platform;

namespace {

class Host : public Behaviour {};

struct RoutineTest : ::testing::Test {
    EngineContext ctx;
    // The initializer creates an object in the engine, so ctx has to be declared before it.
    Host& host = GameObject::Create("Host").AddComponent<Host>();
};

// Never finishes by itself, so it ends only when its owner stops it. The counter is held by
// reference and must outlive the routine.
Routine CountFrames(int& counter) {
    for (;;) {
        ++counter;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RunsAtOnceThenOncePerFrameAndStopsWithDeactivation) {
    int frames = 0;
    host.StartCoroutine(CountFrames(frames));
    EXPECT_EQ(frames, 1);  // up to its first wait, inside StartCoroutine
    ctx.RunFrames(3);
    EXPECT_EQ(frames, 4);
    host.gameObject().SetActive(false);
    host.gameObject().SetActive(true);
    ctx.RunFrames(3);
    // Reactivating the object does not bring the routine back: three more frames leave the count
    // at 4.
    EXPECT_EQ(frames, 4);
}

TEST_F(RoutineTest, StopsWithItsOwnersDestructionButNotWithDisable) {
    int frames = 0;
    Ref<RoutineState> handle = host.StartCoroutine(CountFrames(frames));
    host.SetEnabled(false);  // a disabled behaviour's routines keep running, as in the engine
    ctx.RunFrame();
    // One step inside StartCoroutine and one in the frame that ran while the behaviour was
    // disabled.
    EXPECT_EQ(frames, 2);
    Destroy(host.gameObject());
    ctx.RunFrame();
    EXPECT_FALSE(handle);
    EXPECT_EQ(ctx.routines().RunningCount(), 0u);
}

Routine WaitGame(float s, bool& done) {
    co_await WaitForSeconds{s};
    done = true;
}
Routine WaitReal(float s, bool& done) {
    co_await WaitForSecondsRealtime{s};
    done = true;
}

TEST_F(RoutineTest, GameSecondsPauseAtTimeScaleZeroRealSecondsDoNot) {
    bool game = false, real = false;
    host.StartCoroutine(WaitGame(0.5f, game));
    host.StartCoroutine(WaitReal(0.5f, real));
    Time::SetTimeScale(0);
    // A full second of frames passes while game time stands still, so just the realtime wait of
    // 0.5 ends.
    ctx.RunSeconds(1.0f);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    Time::SetTimeScale(1);
    ctx.RunSeconds(0.45f);
    EXPECT_FALSE(game);
    // Game time since the scale was restored is now 0.55 seconds, past the 0.5 asked for; at 0.45
    // the routine was still waiting.
    ctx.RunSeconds(0.1f);
    EXPECT_TRUE(game);
}

Routine Child(std::vector<int>& trace) {
    trace.push_back(2);
    co_await NextFrame{};
    trace.push_back(3);
}
Routine Parent(std::vector<int>& trace) {
    trace.push_back(1);
    co_await Child(trace);
    trace.push_back(4);
    // The trace holds four entries when this wait begins, so the routine stays here until the test
    // itself adds the 5.
    co_await WaitUntil{[&] { return trace.size() >= 5; }};
    trace.push_back(6);
}

TEST_F(RoutineTest, NestedRoutineResumesItsParentAndWaitUntilPolls) {
    std::vector<int> trace;
    host.StartCoroutine(Parent(trace));
    EXPECT_EQ(trace, (std::vector<int>{1, 2}));
    ctx.RunFrame();
    // The child's 3 and the parent's 4 come in the same frame: the end of a nested routine resumes
    // its parent without a further frame.
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, 4}));
    ctx.RunFrames(3);
    EXPECT_EQ(trace.size(), 4u);
    trace.push_back(5);
    ctx.RunFrame();
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

Routine WaitOnOwner(std::shared_ptr<int> token, bool& ready, bool& done) {
    // Predicates that own something (named, as they must be) and one written in place: each copy released once.
    auto readyAndSet = [token, &ready] { return ready && *token == 7; };
    co_await WaitUntil{readyAndSet};
    auto notReady = [token, &ready] { return !ready; };
    co_await WaitWhile{notReady};
    co_await WaitUntil{[&ready] { return ready; }};
    done = true;
}

TEST_F(RoutineTest, WaitPredicatesThatOwnTheirCapturesReleaseThemOnce) {
    auto token = std::make_shared<int>(7);
    bool ready = false, done = false;
    host.StartCoroutine(WaitOnOwner(token, ready, done));
    ctx.RunFrames(2);
    EXPECT_FALSE(done);
    ready = true;
    ctx.RunFrames(4);  // one frame per wait
    EXPECT_TRUE(done);
    // The remaining owner is the test's own pointer. A copy left behind in a predicate or in the
    // finished routine would make the count higher.
    EXPECT_EQ(token.use_count(), 1) << "every copy the wait made was released, none twice";
}

Routine EndOfFrame(std::vector<std::string>& trace) {
    co_await WaitForEndOfFrame{};
    trace.push_back("end");
}

class UpdateTracer : public Behaviour {
public:
    std::vector<std::string>* trace = nullptr;
    bool started = false;

protected:
    void Update() override {
        trace->push_back("update");
        // Without this flag, later Updates would each start another routine.
        if (!started) {
            started = true;
            StartCoroutine(EndOfFrame(*trace));
        }
    }
    void LateUpdate() override { trace->push_back("late"); }
};

TEST_F(RoutineTest, EndOfFrameResumesAfterLateUpdateOfTheSameFrame) {
    std::vector<std::string> trace;
    auto& t = GameObject::Create("T").AddComponent<UpdateTracer>();
    // Update dereferences this pointer unchecked, so it must be set before the first frame runs.
    t.trace = &trace;
    ctx.RunFrame();
    EXPECT_EQ(trace, (std::vector<std::string>{"update", "late", "end"}));
}

Routine Stopper(Host& h, int& after) {
    co_await NextFrame{};
    h.gameObject().SetActive(false);  // stops this very routine from inside
    // Still executed, because stopping a routine does not cut off the code it is running; the
    // second increment lies behind a wait and is not reached.
    ++after;
    co_await NextFrame{};
    ++after;
}

TEST_F(RoutineTest, RoutineThatDeactivatesItsOwnerEndsAtItsNextWait) {
    int after = 0;
    host.StartCoroutine(Stopper(host, after));
    ctx.RunFrames(3);
    EXPECT_EQ(after, 1);
}

Routine AwaitTask(Task<int> task, int& got) { got = co_await task; }

TEST_F(RoutineTest, TaskCompletedFromAnotherThreadResumesOnTheMainThread) {
    TaskCompletionSource<int> source;
    int got = 0;
    std::thread::id continuationThread;
    source.task().Then([&](const int&) { continuationThread = std::this_thread::get_id(); });
    host.StartCoroutine(AwaitTask(source.task(), got));
    std::thread worker([&] { source.SetResult(42); });
    // After the join the result has certainly been set, so got still being 0 shows that the
    // completion was queued and not merely late.
    worker.join();
    EXPECT_EQ(got, 0);  // posted, not yet run
    ctx.RunFrame();     // the completion runs at the start of the frame, the routine resumes in it
    EXPECT_EQ(got, 42);
    EXPECT_EQ(continuationThread, std::this_thread::get_id());
    // A source completes once; a second result is turned down and reported as false.
    EXPECT_FALSE(source.SetResult(7));
}

TEST(EventTest, SubscriptionsRemoveThemselvesAndRaisingToleratesChange) {
    Event<int> ev;
    std::vector<std::string> calls;
    // Both are declared before a because its handler captures them by reference. When it runs, b
    // has been assigned and late is still empty.
    Subscription late;
    Subscription b;
    Subscription a = ev.Add([&](int v) {
        calls.push_back("a" + std::to_string(v));
        b.Reset();  // removed during the raise: not called
        // A handler added during a raise waits for the next one: late is absent from the calls of
        // ev(1) and first appears as "late2".
        late = ev.Add([&](int w) { calls.push_back("late" + std::to_string(w)); });
    });
    b = ev.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
    ev(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1"}));
    {
        Subscription scoped = ev.Add([&](int v) { calls.push_back("s" + std::to_string(v)); });
        // With a gone, ev(2) reaches late and then scoped, in the order they were added. Leaving
        // the block removes scoped, so ev(3) reaches late alone.
        a.Reset();
        ev(2);
    }
    ev(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "late2", "s2", "late3"}));
    Event<> empty;
    empty();  // nobody listening: nothing happens
}

}  // namespace
