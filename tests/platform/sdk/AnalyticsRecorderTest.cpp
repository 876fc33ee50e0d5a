/*
 * Checks the recorder that stores analytics calls as rows of an SQLite table, each with a sink, a
 * name and JSON parameters. Without a data folder the rows live in memory; with one they go to
 * analytics.db, which later runs extend. The file tests let one recorder finish before the file is
 * opened again, so they see what really reached the disk.
 */
#include "platform/sdk/AnalyticsRecorder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <regex>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class AnalyticsRecorderTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }
    void TearDown() override { Debug::SetPrintToStderr(true); }
    EngineContext ctx;
    test::TempDir dir;
};

TEST_F(AnalyticsRecorderTest, RecordsOneRowPerEventInOrder) {
    AnalyticsRecorder& recorder = ctx.Get<AnalyticsRecorder>();
    EXPECT_FALSE(recorder.persistent()) << "without a chosen data folder the log stays in memory";
    // Moves the frame counter on before recording, so the frame stored in a row is compared with a
    // count that has advanced.
    ctx.RunFrames(3);
    ASSERT_TRUE(recorder.Record("firebase", "ad", {{"ad_type", "rewarded"}, {"ad_location", "vip_area_rewarded"}}));
    ASSERT_TRUE(recorder.Record("gameanalytics", "Start:Level 0", {{"status", "Start"}}));
    // Null parameters are accepted and read back as an empty object, so readers of a row need no
    // null case.
    ASSERT_TRUE(recorder.Record("firebase", "first_open_v2", nullptr));

    auto all = recorder.Rows();
    ASSERT_EQ(all.size(), 3u);
    // Only rising ids are required, not particular values.
    EXPECT_LT(all[0].id, all[1].id);
    EXPECT_EQ(all[0].frame, ctx.time().frameCount);
    // The time is UTC text of fixed width with three millisecond digits, so sorting it as text
    // also sorts it by time.
    EXPECT_TRUE(std::regex_match(all[0].time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)"))) << all[0].time;

    auto firebase = recorder.Rows("firebase");
    // The gameanalytics row recorded in between is filtered out, which makes firebase[1] the third
    // call.
    ASSERT_EQ(firebase.size(), 2u);
    EXPECT_EQ(firebase[0].name, "ad");
    EXPECT_EQ(firebase[0].params, (nlohmann::json{{"ad_type", "rewarded"}, {"ad_location", "vip_area_rewarded"}}));
    EXPECT_EQ(firebase[1].params, nlohmann::json::object());
    EXPECT_EQ(recorder.Count("firebase", "ad"), 1);
    EXPECT_EQ(recorder.Count("gameanalytics"), 1);
    EXPECT_EQ(recorder.Count("nobody"), 0);
}

TEST_F(AnalyticsRecorderTest, WritesAnalyticsDbInTheDataFolder) {
    {
        EngineContext inner;
        // Set before the recorder is fetched from the context, so that the recorder finds a folder
        // and reports itself as persistent.
        Application::SetDataDirectory(dir.path());
        AnalyticsRecorder& recorder = inner.Get<AnalyticsRecorder>();
        ASSERT_TRUE(recorder.persistent());
        EXPECT_EQ(recorder.file(), dir.path() / "analytics.db");
        recorder.Record("firebase", "ad_fill", {{"ad_type", "rewarded"}});
        // Names and parameters with quotes go in as data, never as SQL.
        recorder.Record("firebase", "x'); DROP TABLE events; --", {{"v", "'\""}});
    }
    // A person looks at the file with any SQLite client: plain columns, JSON parameters.
    sqlite3* db = nullptr;
    // Opening read-only makes a missing file an error; a writable open with the create flag would
    // quietly produce an empty database.
    ASSERT_EQ(sqlite3_open_v2((dir.path() / "analytics.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sink, name, params FROM events ORDER BY id", -1, &stmt, nullptr),
              SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        std::string row;
        // Each column is followed by a bar, so the first row becomes
        // firebase|ad_fill|{"ad_type":"rewarded"}| with a bar at the end too.
        for (int c = 0; c < 3; ++c)
            row += std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c))) + "|";
        rows.push_back(row);
    }
    // The statement has to be finalized first, because sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{R"(firebase|ad_fill|{"ad_type":"rewarded"}|)",
                                              R"(firebase|x'); DROP TABLE events; --|{"v":"'\""}|)"}));
}

TEST_F(AnalyticsRecorderTest, ACorruptLogIsMovedAsideAndRecordingGoesOn) {
    // 4096 bytes of 'z' lack the SQLite header. The temporary stream closes at the end of this
    // statement, so the bytes are on disk before the recorder opens the path.
    std::ofstream(dir.path() / "analytics.db", std::ios::binary) << std::string(4096, 'z');
    // Has to exist before the recorder, whose constructor logs the error.
    LogCapture log;
    AnalyticsRecorder recorder(dir.path() / "analytics.db");
    EXPECT_TRUE(log.Contains(LogType::Error, "moved it aside"));
    EXPECT_TRUE(recorder.persistent());
    EXPECT_TRUE(recorder.Record("firebase", "ad", {}));
    // A count of 1 shows that the replacement log started empty and is usable at once.
    EXPECT_EQ(recorder.Count("firebase"), 1);
}

TEST_F(AnalyticsRecorderTest, KeepsRowsAcrossRuns) {
    // The recorder below is a temporary that is destroyed within its own statement, so the first
    // run is over before `second` opens the same file.
    const fs::path file = dir.path() / "analytics.db";
    { AnalyticsRecorder(file).Record("firebase", "run1", {}); }
    AnalyticsRecorder second(file);
    second.Record("firebase", "run2", {});
    auto rows = second.Rows("firebase");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "run1");
    EXPECT_EQ(rows[1].name, "run2");
}

}  // namespace
}  // namespace platform
