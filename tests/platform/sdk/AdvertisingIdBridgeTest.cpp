/*
 * Runs the advertising identifier bridge under simulated time and checks when its listeners are
 * answered, with what, and how often. A test puts its sandbox settings in place, registers a
 * listener, sends a request and then steps the engine context, because answers arrive only while
 * frames run. The listener stores what it is given, and the assertions read that store afterwards.
 * The last test leaves listeners aside and follows the device identifier through several contexts
 * that share one data folder.
 */
#include "platform/sdk/AdvertisingIdBridge.h"

#include <fstream>
#include <regex>

#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Time.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/PrivacySandbox.h"
#include "support/TempDir.h"

namespace platform {
namespace {

struct Answer {
    std::string adId, error;
    bool limited;
    double at;  // realtimeSinceStartup
    bool mainThread;
};

// Time and thread are sampled inside the callback, so an Answer describes the moment of delivery
// and not the moment the test looks at it.
class RecordingListener : public AdvertisingIdBridge::Listener {
public:
    std::vector<Answer> answers;
    void onAdvertisingIdentifierStatusReceived(const std::string& adId, const std::string& errorMessage,
                                               bool isLimitTrackingEnabled) override {
        answers.push_back({adId, errorMessage, isLimitTrackingEnabled, Time::realtimeSinceStartup(),
                           EngineContext::Current().IsMainThread()});
    }
};

class AdvertisingIdBridgeTest : public ::testing::Test {
protected:
    AdvertisingIdBridgeTest() { Debug::SetPrintToStderr(false); }
    // Wraps the given settings in their section, so {"answerDelaySeconds": 0.5} becomes
    // {"advertisingIdentifier": {"answerDelaySeconds": 0.5}}. Call it before the request it is
    // meant to shape.
    void Sandbox(nlohmann::json identifier) { PrivacySandbox::SetOverride({{"advertisingIdentifier", identifier}}); }
    EngineContext context;
};

TEST_F(AdvertisingIdBridgeTest, AnswersAfterTheDelayOnTheMainThread) {
    Sandbox({{"answerDelaySeconds", 0.5}});
    auto listener = std::make_shared<RecordingListener>();
    AdvertisingIdBridge& bridge = AdvertisingIdBridge::getInstance();
    bridge.registerListener(listener);
    const double askedAt = Time::realtimeSinceStartup();
    bridge.determineAdvertisingInfo();
    // The two runs bracket the 0.5 s delay: at 0.4 s nothing may have arrived, at 0.6 s exactly
    // one answer must have.
    context.RunSeconds(0.4f);
    EXPECT_TRUE(listener->answers.empty());
    context.RunSeconds(0.2f);
    ASSERT_EQ(listener->answers.size(), 1u);
    const Answer& a = listener->answers[0];
    // The small tolerance absorbs rounding in the summed frame times; an answer that is early by a
    // whole frame still fails.
    EXPECT_GE(a.at - askedAt, 0.5 - 1e-6);
    EXPECT_TRUE(a.mainThread);
    EXPECT_FALSE(a.limited);
    EXPECT_EQ(a.error, "");
    // The pattern is a lower-case version 4 UUID: the third group starts with 4 and the fourth
    // with 8, 9, a or b.
    EXPECT_TRUE(
        std::regex_match(a.adId, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << a.adId;
    auto& recorder = context.Get<AnalyticsRecorder>();
    EXPECT_EQ(recorder.Count(AdvertisingIdBridge::kSink, std::string_view("determineAdvertisingInfo")), 1);
    EXPECT_EQ(recorder.Count(AdvertisingIdBridge::kSink, std::string_view("onAdvertisingIdentifierStatusReceived")), 1);
}

TEST_F(AdvertisingIdBridgeTest, AnswersFollowTheSandboxAtEachRequest) {
    // `answers` is the expected number of callbacks. When it is 0 the remaining expectations are
    // not looked at.
    struct Case {
        nlohmann::json identifier;
        std::size_t answers;
        bool limited, zeroId;
        std::string error;
    };
    const Case cases[] = {
        {{{"limitAdTracking", true}}, 1, true, true, ""},
        {{{"errorMessage", "Google Play services not available"}},
         1,
         false,
         false,
         "Google Play services not available"},
        {{{"neverAnswers", true}}, 0, false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier.dump());
        // Each case gets its own context, created before the override, the registration and the
        // request, so a listener or pending answer from one case cannot be counted in the next.
        EngineContext caseContext;
        PrivacySandbox::SetOverride({{"advertisingIdentifier", c.identifier}});
        auto listener = std::make_shared<RecordingListener>();
        AdvertisingIdBridge::getInstance().registerListener(listener);
        AdvertisingIdBridge::getInstance().determineAdvertisingInfo();
        caseContext.RunSeconds(2.0f);
        ASSERT_EQ(listener->answers.size(), c.answers);
        // The case that never answers ends here, since answers[0] would not exist.
        if (!c.answers) continue;
        EXPECT_EQ(listener->answers[0].limited, c.limited);
        EXPECT_EQ(listener->answers[0].error, c.error);
        // Limited tracking still gives a normal answer with an empty error, but the identifier is
        // the zero one. An error instead gives an empty identifier.
        if (c.zeroId) {
            EXPECT_EQ(listener->answers[0].adId, AdvertisingIdBridge::kZeroIdentifier);
        }
        if (!c.error.empty()) {
            EXPECT_EQ(listener->answers[0].adId, "");
        }
    }
}

TEST_F(AdvertisingIdBridgeTest, ListenersAreHeldWeaklyAndOnce) {
    Sandbox({{"answerDelaySeconds", 0.0}});
    AdvertisingIdBridge& bridge = AdvertisingIdBridge::getInstance();
    auto kept = std::make_shared<RecordingListener>();
    auto dropped = std::make_shared<RecordingListener>();
    bridge.registerListener(kept);
    // Registering the same listener again must not add an entry: three calls leave a count of 2.
    bridge.registerListener(kept);
    bridge.registerListener(dropped);
    EXPECT_EQ(bridge.listenerCount(), 2u);
    // This releases the test's only strong reference. A bridge that owned its listeners would keep
    // the object alive and the later count would stay at 2.
    dropped.reset();
    bridge.determineAdvertisingInfo();
    bridge.determineAdvertisingInfo();
    // Even with a delay of 0 the answers are collected by running frames. Two requests give `kept`
    // two answers; a double registration would have given four.
    context.RunFrames(2);
    EXPECT_EQ(kept->answers.size(), 2u) << "one answer per request, each once";
    EXPECT_EQ(bridge.listenerCount(), 1u);
    bridge.unregisterListener(kept.get());
    bridge.determineAdvertisingInfo();
    context.RunFrames(2);
    EXPECT_EQ(kept->answers.size(), 2u);
}

TEST_F(AdvertisingIdBridgeTest, IdentifierIsKeptInTheDataFolder) {
    test::TempDir dir;
    std::string first;
    {
        // Each context stands for one launch. The data folder is set before the identifier is
        // first asked for, and the block ends the launch before the next one begins.
        EngineContext launch;
        Application::SetDataDirectory(dir.path());
        first = AdvertisingIdBridge::getInstance().deviceIdentifier();
        EXPECT_EQ(AdvertisingIdBridge::getInstance().deviceIdentifier(), first);
    }
    {
        EngineContext launch;
        Application::SetDataDirectory(dir.path());
        EXPECT_EQ(AdvertisingIdBridge::getInstance().deviceIdentifier(), first) << "the same device next launch";
    }
    // A damaged file gives a new identifier rather than a damaged one.
    std::ofstream(dir.path() / AdvertisingIdBridge::kIdentifierFileName, std::ios::trunc) << "not-an-id\n";
    EngineContext launch;
    Application::SetDataDirectory(dir.path());
    // The damaged text must be replaced by a new 36-character identifier (32 hex digits and 4
    // hyphens), and a second call must return that same one.
    std::string made = AdvertisingIdBridge::getInstance().deviceIdentifier();
    EXPECT_NE(made, first);
    EXPECT_EQ(made.size(), 36u);
    EXPECT_EQ(AdvertisingIdBridge::getInstance().deviceIdentifier(), made);
}

}  // namespace
}  // namespace platform
