/*
 * Checks which GameAnalytics calls become rows in the analytics recorder and which are dropped
 * with a warning. Initialize has to succeed first; after that, progression and design events are
 * validated by name and stored in call order. The tests compare the recorded names and parameters
 * with the captured log, so a dropped event has to show up as a warning and leave no row. Two
 * tests look at the sandbox settings, which can make initialization fail.
 */
#include "platform/sdk/GameAnalytics.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "support/TempDir.h"

namespace platform {
namespace {

class GameAnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    void TearDown() override { Debug::SetPrintToStderr(true); }

    // Returns the names under the GameAnalytics sink in recorded order. A call to Initialize
    // leaves a row as well, so "initialize" comes first once it has been called.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& row : ctx.Get<AnalyticsRecorder>().Rows(GameAnalytics::kSink)) names.push_back(row.name);
        return names;
    }

    EngineContext ctx;
    test::TempDir dir;
};

TEST_F(GameAnalyticsTest, RecordsProgressionAndDesignEventsAfterInitialize) {
    GameAnalytics::Initialize();
    ASSERT_TRUE(GameAnalytics::IsInitialized());
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "Level 0");
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Complete, "Level 0");
    // A progression name is the status and the given parts joined by colons, here Fail:Level 1:Map
    // 2. Design names are stored as they are given.
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Fail, "Level 1", "Map 2");
    GameAnalytics::NewDesignEvent("item_collect");
    GameAnalytics::NewDesignEvent("all_layer_Dig Site 1_unlocked");
    GameAnalytics::NewDesignEvent("shop:upgrade:speed", 3.5f);

    EXPECT_EQ(Names(),
              (std::vector<std::string>{"initialize", "Start:Level 0", "Complete:Level 0", "Fail:Level 1:Map 2",
                                        "item_collect", "all_layer_Dig Site 1_unlocked", "shop:upgrade:speed"}));
    auto rows = ctx.Get<AnalyticsRecorder>().Rows(GameAnalytics::kSink);
    // Row 0 is "initialize", so row 1 is the first progression event. Comparing the whole object
    // also proves that an omitted second part leaves no progression02 key.
    EXPECT_EQ(rows[1].params,
              (nlohmann::json{{"category", "progression"}, {"status", "Start"}, {"progression01", "Level 0"}}));
    EXPECT_EQ(rows[3].params["progression02"], "Map 2");
    EXPECT_EQ(rows[4].params, (nlohmann::json{{"category", "design"}}));
    // 3.5 is exact in binary, so the float passed in equals the double compared here.
    EXPECT_EQ(rows[6].params["value"], 3.5);
}

TEST_F(GameAnalyticsTest, InitializeTwiceIsRecordedAsIgnored) {
    GameAnalytics::Initialize();
    // Created after the first call, so the warning it finds can only come from the second.
    LogCapture log;
    GameAnalytics::Initialize();
    EXPECT_TRUE(log.Contains(LogType::Warning, "already called"));
    auto rows = ctx.Get<AnalyticsRecorder>().Rows(GameAnalytics::kSink, "initialize");
    ASSERT_EQ(rows.size(), 2u);
    // The first row has no "ignored" key at all, so a reader must test for its presence and not
    // expect false.
    EXPECT_FALSE(rows[0].params.contains("ignored"));
    EXPECT_EQ(rows[1].params["ignored"], true);
    EXPECT_TRUE(GameAnalytics::IsInitialized());
}

TEST_F(GameAnalyticsTest, EventsBeforeInitializeAreDroppedWithAWarning) {
    LogCapture log;
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "Level 0");
    GameAnalytics::NewDesignEvent("item_collect");
    // One warning per call. The events are not kept for later and leave no row of any kind.
    EXPECT_EQ(log.Count(LogType::Warning), 2);
    EXPECT_TRUE(log.Contains("not initialized"));
    EXPECT_TRUE(Names().empty());
}

TEST_F(GameAnalyticsTest, InvalidNamesAreDroppedAsTheSdkDropsThem) {
    GameAnalytics::Initialize();
    LogCapture log;
    // One character more than the 64 that the end of this test shows to be accepted.
    const std::string tooLong(65, 'a');
    GameAnalytics::NewDesignEvent("");
    GameAnalytics::NewDesignEvent(tooLong);
    GameAnalytics::NewDesignEvent("a:b:c:d:e:f");  // six parts
    GameAnalytics::NewDesignEvent("a::b");         // empty part
    GameAnalytics::NewDesignEvent("caf\xc3\xa9");  // outside the allowed characters
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "");
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Undefined, "Level 0");
    // A third part without a second would leave a gap in the hierarchy, so the event is dropped
    // although its first part is valid.
    GameAnalytics::NewProgressionEvent(GAProgressionStatus::Start, "Level 0", "", "orphan third");
    // Five design events and three progression events, each warned about exactly once.
    EXPECT_EQ(log.Count(LogType::Warning), 8);
    EXPECT_EQ(Names(), std::vector<std::string>{"initialize"});
    // Both sides of the limits.
    GameAnalytics::NewDesignEvent(std::string(64, 'a'));
    // Five parts is the longest hierarchy that passes; the six-part name above did not. With the
    // 64-character name this makes three rows including "initialize".
    GameAnalytics::NewDesignEvent("a:b:c:d:e");
    EXPECT_EQ(Names().size(), 3u);
}

TEST_F(GameAnalyticsTest, SandboxSettingsCanMakeInitializeFail) {
    // The folder and its sandbox.json are in place before Initialize, which is the call they are
    // meant to influence. The temporary stream closes with its statement, so the file is complete
    // by then.
    Application::SetDataDirectory(dir.path());
    std::ofstream(dir.path() / "sandbox.json") << R"({
        // a tester's copy in the data folder wins over the shipped one
        "gameanalytics": {"initializeFails": true}
    })";
    LogCapture log;
    GameAnalytics::Initialize();
    EXPECT_FALSE(GameAnalytics::IsInitialized());
    EXPECT_TRUE(log.Contains(LogType::Error, "initialization failed"));
    GameAnalytics::NewDesignEvent("item_collect");
    // After a failed initialization the reason for dropping differs from the "not initialized"
    // text used when Initialize was never called.
    EXPECT_TRUE(log.Contains(LogType::Warning, "dropped: initialization failed"));
    auto rows = ctx.Get<AnalyticsRecorder>().Rows(GameAnalytics::kSink);
    // The only row is the failed "initialize" itself; the design event added none.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].params["failed"], true);
}

// Sets no override and no data folder, so it guards the default settings against a change that
// would stop initialization.
TEST_F(GameAnalyticsTest, TheShippedSandboxSettingsLetItInitialize) {
    GameAnalytics::Initialize();
    EXPECT_TRUE(GameAnalytics::IsInitialized());
}

}  // namespace
}  // namespace platform
