/*
 * Checks a remote config client that answers by sending named messages to a game object, and the
 * timer queue that runs delayed work on engine frames. A test puts the server's behaviour in a
 * settings override, calls initialize and fetch, runs the clock past the configured delays and
 * compares the messages recorded by a receiver object, which must exist under the expected name
 * before an answer is sent.
 */
#include "platform/sdk/SandboxRemoteConfig.h"

#include <gtest/gtest.h>

#include "platform/core/Component.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/sdk/SandboxTimer.h"

namespace platform {
namespace {

// What the native side's messages reach.
class Receiver : public Behaviour {
public:
    std::vector<std::string> messages;
    bool OnMessage(std::string_view message, std::string_view) override {
        messages.emplace_back(message);
        return true;
    }
};

class SandboxRemoteConfigTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so ctx already exists when the receiver object is
    // created.
    SandboxRemoteConfigTest() {
        Debug::SetPrintToStderr(false);
        receiver = &GameObject::Create(SandboxRemoteConfig::kReceiverObject).AddComponent<Receiver>();
    }
    void Server(nlohmann::json section) { SandboxSettings::SetOverride(SandboxRemoteConfig::kSection, section); }
    EngineContext ctx;
    LogCapture log;
    Receiver* receiver = nullptr;
};

TEST_F(SandboxRemoteConfigTest, AnswersByMessageAfterItsDelaysWithTheServedValues) {
    Server({{"initializeDelaySeconds", 0.2}, {"fetchDelaySeconds", 0.5}, {"values", {{"B", "x"}, {"A", 3}}}});
    auto& config = SandboxRemoteConfig::getInstance();
    config.initialize(0);
    ctx.RunSeconds(0.1f);
    EXPECT_TRUE(receiver->messages.empty());
    ctx.RunSeconds(0.15f);
    EXPECT_EQ(receiver->messages, std::vector<std::string>{"OnInitializeSucceeded"});
    config.fetch();
    // The server changes before the fetch is served: the served values are the new ones.
    Server({{"fetchDelaySeconds", 0.5}, {"values", {{"C", true}}}});
    ctx.RunSeconds(0.6f);
    EXPECT_EQ(receiver->messages.back(), "OnFetchSucceeded");
    auto values = config.getRemoteConfigs();
    // A single entry proves that the new override replaced the old section whole, A and B
    // included; the JSON true arrives as text.
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].key, "C");
    EXPECT_EQ(values[0].value, "true");
}

TEST_F(SandboxRemoteConfigTest, FailuresAndSilence) {
    struct Case {
        const char* name;
        nlohmann::json section;
        bool initialize;
        std::vector<std::string> messages;
    };
    // Without a successful initialize a fetch must fail as well, while neverAnswers silences both
    // calls.
    const Case cases[] = {
        {"fetch before initialize", {{"fetchDelaySeconds", 0.1}}, false, {"OnFetchFailed"}},
        {"initialize fails",
         {{"initializeDelaySeconds", 0.1}, {"initializeFails", true}, {"fetchDelaySeconds", 0.3}},
         true,
         {"OnInitializeFailed", "OnFetchFailed"}},
        {"fetch fails",
         {{"initializeDelaySeconds", 0.1}, {"fetchDelaySeconds", 0.3}, {"fetchFails", true}},
         true,
         {"OnInitializeSucceeded", "OnFetchFailed"}},
        {"never answers", {{"neverAnswers", true}}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineContext caseCtx;
        auto& r = GameObject::Create(SandboxRemoteConfig::kReceiverObject).AddComponent<Receiver>();
        Server(c.section);
        if (c.initialize) SandboxRemoteConfig::getInstance().initialize(3600);
        // 0.2 s is past the 0.1 s initialize delay, so that answer is in before fetch is called,
        // and the 1.0 s below is past the 0.3 s fetch delay.
        caseCtx.RunSeconds(0.2f);
        SandboxRemoteConfig::getInstance().fetch();
        caseCtx.RunSeconds(1.0f);
        EXPECT_EQ(r.messages, c.messages);
        EXPECT_TRUE(SandboxRemoteConfig::getInstance().getRemoteConfigs().empty());
    }
}

TEST_F(SandboxRemoteConfigTest, MessagesWithoutTheirObjectAreLoggedAndLost) {
    Destroy(receiver->gameObject());
    // Lets the destruction take effect before initialize has something to send.
    ctx.RunFrame();
    Server({{"initializeDelaySeconds", 0}});
    SandboxRemoteConfig::getInstance().initialize(0);
    ctx.RunFrame();
    EXPECT_TRUE(log.Contains(LogType::Warning, "nobody received OnInitializeSucceeded"));
}

TEST(SandboxTimerTest, RunsDueWorkInTimeOrderOnTheNextFrames) {
    EngineContext ctx;
    std::vector<int> order;
    // Scheduled first but due last, so it must run third; the two 0.1 s entries are due together
    // and keep the order they were added in.
    SandboxTimer::After(0.3, [&] { order.push_back(3); });
    SandboxTimer::After(0.1, [&] { order.push_back(1); });
    SandboxTimer::After(0.1, [&] {
        order.push_back(2);
        SandboxTimer::After(0, [&] { order.push_back(4); });  // scheduled while running: a later frame
    });
    EXPECT_TRUE(order.empty());
    ctx.AdvanceRealTime(0.5);
    // At 0.5 s the three entries are overdue and one frame runs them together. The entry added
    // with delay 0 during that frame must wait for the next one, or 4 would already appear here.
    ctx.RunFrame();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    ctx.RunFrame();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(SandboxTimer::PendingCount(), 0u);
}

}  // namespace
}  // namespace platform
