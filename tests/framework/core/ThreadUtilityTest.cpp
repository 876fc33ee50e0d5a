/*
 * Checks how callbacks pass from worker threads to the main thread, and how named worker threads
 * report their outcome in the log. The thread that builds the fixture counts as the main thread. A
 * callback handed over by a worker waits in a queue until InvokeAwaitingCallbacks drains it, so
 * the tests queue, drain and then look at what ran. Workers started by the RunMethodInThread calls
 * are joined before their log lines are checked, since those lines are written on another thread.
 */
#include <atomic>
#include <barrier>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "framework/core/Log.h"
#include "framework/core/ThreadUtility.h"

namespace {

using Tessaril::ThreadUtility;

class ThreadUtilityTest : public Tessaril::test::CoreTest {
protected:
    ThreadUtilityTest() {
        // Info lines reach the engine console.
        WriteConfig(R"({"logger": {"releaseBuildFilterSettings": {"typeFilter": 7}}})");
        // Whether ExecuteOnMainThread runs a callback at once or queues it depends on the calling
        // thread, so the test thread has to be registered before a test body starts.
        ThreadUtility::SetMainThreadId();
    }
    // Runs before the base fixture is torn down, so a worker left behind by a failed assertion
    // does not outlive the setup it runs in.
    ~ThreadUtilityTest() override { ThreadUtility::JoinWorkerThreads(); }

    // Joins before returning. Locals the worker captured by reference therefore stay alive, and
    // whatever it queued or wrote is in place for the next line of the test.
    template <class F>
    static void OnWorker(F f) {
        std::thread t(f);
        t.join();
    }
};

TEST_F(ThreadUtilityTest, OnTheMainThreadTheCallbackRunsAtOnceWithAWarningUntilTheDispatcherRan) {
    platform::LogCapture capture;
    int runs = 0;
    ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(capture.Contains(platform::LogType::Warning, "Main thread dispatcher method was never called"));

    // Draining an empty queue is enough to count as a dispatcher run. The capture is cleared
    // afterwards so that the emptiness check below covers only the two calls that follow.
    ThreadUtility::InvokeAwaitingCallbacks();
    capture.Clear();
    ThreadUtility::ExecuteOnMainThread([&] { ++runs; });
    // A null callback on the main thread is ignored without a log line, which is why runs stays at
    // 2.
    ThreadUtility::ExecuteOnMainThread(nullptr);
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(capture.entries().empty());
    EXPECT_TRUE(ThreadUtility::wasDispatched());
}

TEST_F(ThreadUtilityTest, WorkerCallbacksRunOnTheMainThreadAtTheNextDrainInQueueOrder) {
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    OnWorker([&] {
        // The callbacks run long after this loop has ended, so i is captured by value; order and
        // threads belong to the test and outlive the drain.
        for (int i = 0; i < 3; ++i)
            ThreadUtility::ExecuteOnMainThread([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    // The first worker has been joined by now, so 3 can only be queued behind 0, 1 and 2 and the
    // expected order is fixed.
    OnWorker([&] { ThreadUtility::ExecuteOnMainThread([&] { order.push_back(3); }); });
    EXPECT_TRUE(order.empty()) << "nothing runs before the drain";
    EXPECT_EQ(ThreadUtility::AwaitingCallbackCount(), 4u);

    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(ThreadUtility::AwaitingCallbackCount(), 0u);
}

TEST_F(ThreadUtilityTest, CallbackQueuedWhileDrainingRunsAtTheNextDrainAndAThrowingOneDoesNotStopTheRest) {
    platform::LogCapture capture;
    std::vector<std::string> order;
    OnWorker([&] {
        // Queues from a new thread because the same call made on the main thread would run at
        // once. The join makes sure the callback arrives during this drain, and it would deadlock
        // if the drain held a lock that queueing needs while running callbacks.
        ThreadUtility::ExecuteOnMainThread([&] {
            order.push_back("first");
            std::thread([&] {
                ThreadUtility::ExecuteOnMainThread([&] { order.push_back("queued while draining"); });
            }).join();
        });
        ThreadUtility::ExecuteOnMainThread([] { throw std::runtime_error("callback failed"); });
        ThreadUtility::ExecuteOnMainThread([&] { order.push_back("after the throw"); });
    });
    // This drain covers the three callbacks that were present when it began; the one added on the
    // way stays queued for the second drain.
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "after the throw"}));
    EXPECT_TRUE(capture.Contains(platform::LogType::Error, "callback failed"));
    ThreadUtility::InvokeAwaitingCallbacks();
    EXPECT_EQ(order.back(), "queued while draining");
}

TEST_F(ThreadUtilityTest, StressManyThreadsQueueAtOnceAndNothingIsLostOrRunTwice) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 20000;
    std::vector<int> runs(kThreads * kPerThread, 0);  // touched on the main thread only
    // Starts at -1 so that the first index, 0, already counts as an advance.
    std::vector<int> lastSeen(kThreads, -1);
    bool outOfOrder = false;
    bool offMain = false;
    const auto mainId = std::this_thread::get_id();

    // The extra place is for the main thread, so the producers start queueing together and the
    // drain loop starts along with them.
    std::barrier start(kThreads + 1);
    std::atomic<int> finished{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kPerThread; ++i)
                ThreadUtility::ExecuteOnMainThread([&, t, i] {
                    // Each producer owns a block of 20000 slots: thread 2 with i = 5 counts in
                    // slot 40005. A slot that does not end at exactly 1 exposes a lost or repeated
                    // callback.
                    ++runs[t * kPerThread + i];
                    // With 4 seen last, another 4 or a 3 sets the flag. A jump to 6 passes here,
                    // but the missing 5 shows up as lost.
                    if (i <= lastSeen[t]) outOfOrder = true;
                    lastSeen[t] = i;
                    if (std::this_thread::get_id() != mainId) offMain = true;
                });
            finished.fetch_add(1);
        });
    start.arrive_and_wait();
    // Drain while the producers are still queueing, as frames would.
    while (finished.load() < kThreads) ThreadUtility::InvokeAwaitingCallbacks();
    for (auto& p : producers) p.join();
    // A producer can queue its last callbacks and raise finished after the loop's final drain, so
    // one more drain is needed once all producers are joined.
    ThreadUtility::InvokeAwaitingCallbacks();

    int lost = 0, twice = 0;
    for (int n : runs) {
        lost += n == 0;
        twice += n > 1;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(twice, 0);
    EXPECT_FALSE(outOfOrder) << "each producer's callbacks run in the order it queued them";
    EXPECT_FALSE(offMain);
}

TEST_F(ThreadUtilityTest, WorkerOutcomesAreLoggedAndTheCallbackRunsOnTheWorker) {
    struct Case {
        const char* name;
        std::function<void()> body;
        const char* result;
        const char* extraLine;  // null: none
    };
    const Case cases[] = {
        {"Succeeds", [] {}, "Success", nullptr},
        {"Throws", [] { throw std::runtime_error("disk full"); }, "Unexpected error",
         "Exception while executing thread:\ndisk full"},
        {"Aborts", [] { throw Tessaril::ThreadAbortException(); }, "Aborted", "Thread aborted while executing Aborts"},
        {"AbortsNested",
         [] {
             // throw_with_nested attaches the exception being handled at that moment, so it has to
             // be called inside the catch block for the abort to carry "inner".
             try {
                 throw std::runtime_error("inner");
             } catch (...) {
                 std::throw_with_nested(Tessaril::ThreadAbortException());
             }
         },
         "Aborted with nested exception", "Thread aborted with nested exception while executing AbortsNested"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto capture = std::make_unique<platform::LogCapture>();
        // Waiting on this promise also proves that the callback runs when the body throws or
        // aborts; otherwise get() would block forever. The join that follows keeps the promise
        // alive until the worker is done with it and lets the result lines reach the capture.
        std::promise<std::thread::id> callbackThread;
        ThreadUtility::RunMethodInThread(c.name, c.body, [&] { callbackThread.set_value(std::this_thread::get_id()); });
        auto id = callbackThread.get_future().get();
        ThreadUtility::JoinWorkerThreads();
        EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_TRUE(capture->Contains(std::string("[Thread / ") + c.name + "] Started"));
        EXPECT_TRUE(capture->Contains(std::string("[Thread / ") + c.name + "] Result: " + c.result));
        if (c.extraLine) {
            EXPECT_TRUE(capture->Contains(c.extraLine));
        }
    }
}

TEST_F(ThreadUtilityTest, AsyncWorkerOutcomes) {
    struct Case {
        const char* name;
        std::function<std::future<void>()> start;
        const char* result;
    };
    // In the second case the promise is destroyed as the lambda returns, which leaves a broken
    // promise error in the future. That is expected to be reported in the same way as a thrown
    // TaskCancelledException, while other exceptions count as unexpected errors.
    const Case cases[] = {
        {"Completes", [] { return std::async(std::launch::async, [] {}); }, "Success"},
        {"Abandoned", [] { return std::promise<void>().get_future(); }, "Async task cancelled."},
        {"Cancelled", [] { return std::async(std::launch::async, [] { throw Tessaril::TaskCancelledException(); }); },
         "Async task cancelled."},
        {"Fails", [] { return std::async(std::launch::async, [] { throw std::logic_error("bad state"); }); },
         "Unexpected error"},
    };
    for (const Case& c : cases) {
        platform::LogCapture capture;
        ThreadUtility::RunMethodInThreadAsync(c.name, c.start);
        ThreadUtility::JoinWorkerThreads();
        EXPECT_TRUE(capture.Contains(std::string("[Thread / ") + c.name + "] Result: " + c.result)) << c.name;
    }
}

TEST_F(ThreadUtilityTest, MissingTargetRunsNothing) {
    platform::LogCapture capture;
    bool called = false;
    // With no target the completion callback is skipped too, and the only trace is the error line.
    ThreadUtility::RunMethodInThread("Nothing", nullptr, [&] { called = true; });
    ThreadUtility::JoinWorkerThreads();
    EXPECT_FALSE(called);
    EXPECT_TRUE(capture.Contains(platform::LogType::Error, "Target method passed to the thread is null"));
}

TEST_F(ThreadUtilityTest, MainThreadIdentity) {
    EXPECT_TRUE(ThreadUtility::IsMainThread());
    // Starts as true so the check below fails unless the worker really stored false.
    bool onWorker = true;
    OnWorker([&] { onWorker = ThreadUtility::IsMainThread(); });
    EXPECT_FALSE(onWorker);
    EXPECT_EQ(ThreadUtility::mainThreadId(), std::this_thread::get_id());
}

}  // namespace
