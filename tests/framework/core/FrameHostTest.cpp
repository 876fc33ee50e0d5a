/*
 * Tests the service that ties the framework to the engine's frames: frame events, delayed calls,
 * routines and application notifications, plus access to the logger configurator. The fixture
 * starts Core with its own services from the shipped document and keeps the frame host it
 * provides. Tests then subscribe or schedule something, advance the engine with RunFrame and
 * compare the order of what ran. Since nothing here waits for a real clock, the number of frames
 * run decides which events are due.
 */
#include <thread>

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "framework/core/Core.h"
#include "framework/core/FrameHostService.h"
#include "framework/core/ILoggerConfiguratorService.h"
#include "framework/core/LoggerConfiguratorOutputLoader.h"
#include "framework/core/ServiceRegistry.h"
#include "framework/core/ThreadUtility.h"
#include "platform/app/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {

using Tessaril::Core;
using Tessaril::IFrameHostService;

// The host with the framework core's own services, started from the shipped document.
class FrameHostTest : public Tessaril::test::CoreTest {
protected:
    FrameHostTest() {
        // Replaces the temporary folder chosen by the base class; it has to happen before
        // Initialize reads the document.
        platform::Resources::SetRoot(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources");
        auto registry = std::make_shared<Tessaril::ServiceRegistry>();
        registry->RegisterCoreServices();
        Core::SetServiceRegistry(registry);
        bool ok = false;
        // The callback writes to a local variable by reference, so the start has to complete
        // inside this call.
        Core::Initialize([&](bool result) { ok = result; });
        EXPECT_TRUE(ok);
        // Fetched only after the start, since the service is created by it. The tests assert that
        // it is not null before using it.
        host = Core::FrameHost();
    }
    // Runs before the base class's members are destroyed, so worker threads have ended while the
    // engine context still exists.
    ~FrameHostTest() override { Tessaril::ThreadUtility::JoinWorkerThreads(); }

    IFrameHostService* host = nullptr;
};

TEST_F(FrameHostTest, PersistentObjectDrainsWorkerCallbacksBeforeEachFrameEvent) {
    ASSERT_NE(host, nullptr);
    platform::GameObject* object = platform::GameObject::Find("FrameHost");
    ASSERT_NE(object, nullptr);

    std::vector<std::string> order;
    auto frame = host->Frame().Add([&] { order.push_back("frame"); });
    auto late = host->LateFrame().Add([&] { order.push_back("late"); });
    // Joining the worker before any frame runs makes the order certain: the callback is queued,
    // yet nothing has been executed when order is checked.
    std::thread([&] {
        Tessaril::ThreadUtility::ExecuteOnMainThread([&] {
            order.push_back(Tessaril::ThreadUtility::IsMainThread() ? "callback on main" : "callback elsewhere");
        });
    }).join();
    EXPECT_TRUE(order.empty());
    context.RunFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"callback on main", "frame", "late"}));
    context.RunFrame();
    // The first frame gave three entries and the second adds only "frame" and "late", which makes
    // 5; a callback run twice would make 6.
    EXPECT_EQ(order.size(), 5u) << "the callback ran once";

    // The object survives a scene load.
    platform::SceneManager::RegisterScene("Empty", [](platform::Scene&) {});
    platform::SceneManager::LoadScene("Empty");
    context.RunFrames(2);
    EXPECT_NE(platform::GameObject::Find("FrameHost"), nullptr);
    // Two frames before the scene load and two after it give 4, so the subscription went on
    // working as well as the object being found.
    EXPECT_EQ(std::count(order.begin(), order.end(), "frame"), 4);
}

// The counts leave room on both sides of half a second. With a step of 1/60 s, 40 frames are about
// 0.67 s, 25 are about 0.42 s and 25 + 10 are about 0.58 s.
TEST_F(FrameHostTest, DelayedCallsFollowGameOrRealTime) {
    ASSERT_NE(host, nullptr);
    std::vector<std::string> fired;
    host->InvokeAfter([&] { fired.push_back("game"); }, 0.5f);
    host->InvokeAfterRealtime([&] { fired.push_back("real"); }, 0.5f);
    // Due at 0.1 s of game time, well before the first check made with running game time, so a
    // failed cancellation would show up there.
    auto cancelled = host->InvokeAfter([&] { fired.push_back("cancelled"); }, 0.1f);
    host->CancelInvokeAfter(cancelled);

    platform::Time::SetTimeScale(0);  // game time stops, real time goes on
    for (int i = 0; i < 40; ++i) context.RunFrame();
    EXPECT_EQ(fired, std::vector<std::string>{"real"});

    platform::Time::SetTimeScale(1);
    for (int i = 0; i < 25; ++i) context.RunFrame();
    EXPECT_EQ(fired, std::vector<std::string>{"real"}) << "not yet half a game second";
    for (int i = 0; i < 10; ++i) context.RunFrame();
    EXPECT_EQ(fired, (std::vector<std::string>{"real", "game"}));
}

// The coroutine keeps the reference across its suspensions, so the counter must outlive the
// routine. Two waits split the body into three steps.
platform::Routine TwoFrames(int& steps) {
    ++steps;
    co_await platform::NextFrame{};
    ++steps;
    co_await platform::NextFrame{};
    ++steps;
}

TEST_F(FrameHostTest, RoutineCallbackRunsWhenItEndsAndNotWhenStopped) {
    ASSERT_NE(host, nullptr);
    int steps = 0, ended = 0;
    host->StartRoutine(TwoFrames(steps), [&] { ++ended; });
    context.RunFrames(3);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(ended, 1);

    int stoppedSteps = 0;
    auto running = host->StartRoutine(TwoFrames(stoppedSteps), [&] { ++ended; });
    host->StopRoutine(running);
    context.RunFrames(3);
    // No frame passes between starting and stopping, so the single step shows that the body had
    // already run up to its first wait. The three frames afterwards add nothing, and the end
    // callback stays uncalled.
    EXPECT_EQ(stoppedSteps, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(FrameHostTest, LifecycleNotificationsAreForwarded) {
    ASSERT_NE(host, nullptr);
    context.RunFrame();  // the behaviour has started
    std::vector<std::string> seen;
    auto pause = host->ApplicationPause().Add([&](bool p) { seen.push_back(p ? "pause" : "resume"); });
    auto focus = host->ApplicationFocus().Add([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    auto quit = host->ApplicationQuit().Add([&] { seen.push_back("quit"); });
    auto disable = host->Disable().Add([&] { seen.push_back("disable"); });
    // Only pause is notified here, yet a focus change is expected with each call: "pause" brings
    // "blur", and "resume" brings "focus".
    platform::Application::NotifyPause(true);
    platform::Application::NotifyPause(false);
    platform::Application::NotifyQuit();
    platform::GameObject* object = platform::GameObject::Find("FrameHost");
    ASSERT_NE(object, nullptr);
    // Switching the object off and on and then stopping the service must give a single "disable"
    // in the expected list.
    object->SetActive(false);
    object->SetActive(true);
    Core::Deinitialize();
    // A frame passes between the stop and the search for the object.
    context.RunFrame();
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "blur", "resume", "focus", "quit", "disable"}));
    EXPECT_EQ(platform::GameObject::Find("FrameHost"), nullptr) << "stopping the service removes its object";
}

TEST_F(FrameHostTest, LoggerConfiguratorOffersTheLoadedLoggerNode) {
    auto* configurator = Core::LoggerConfigurator();
    ASSERT_NE(configurator, nullptr);
    // Compares pointers, so the service has to hand out the very node the loader shares and not an
    // equal copy. The check below rules out that both are null.
    EXPECT_EQ(configurator->LoggerOutputConfig(),
              Tessaril::FilteredLoggerConfigurator::LoggerConfiguratorOutputLoader::SharedNode());
    EXPECT_NE(configurator->LoggerOutputConfig(), nullptr);
}

}  // namespace
