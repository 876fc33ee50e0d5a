// The shipped binary with the publisher kit, played through input only: a fresh install answers the consent
// popup, the kit brings its ads up, and the player walks onto map 0's VIP plot; the bar fills, a rewarded video
// plays to its reward and the plot unlocks. What the SDKs were asked is read back from analytics.db.
#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::string RunKitBinary(const std::string& args, int& code) {
    std::string cmd = std::string(DUNMERE_BINARY) + " " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// "sink:name[:detail]" of the ad rows, in recording order.
std::vector<std::string> AdRows(const fs::path& db) {
    std::vector<std::string> rows;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_stmt* stmt = nullptr;
    const char* sql =
        "SELECT sink, name, params FROM events WHERE (sink = 'firebase' AND (name IN ('ad', 'ad_video', "
        "'ad_impression', 'ad_fill', 'ad_fail') OR name LIKE 'ads_%')) OR (sink = 'mediation' AND name IN "
        "('show', 'rewardReceived', 'hidden')) ORDER BY id";
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + ":" +
                              reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            const std::string params = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            if (params.find("vip_area_rewarded") != std::string::npos) row += ":vip";
            rows.push_back(row);
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

TEST(KitAdsPlaythroughTest, TheVipPlotUnlocksWithARewardedVideoInTheShippedGame) {
    platform::test::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path timeline = dir.path() / "vip.txt";
    std::ofstream(timeline) << "2.0 press PlayButton\n"
                               "11.0 stick -1.0 -0.12\n"
                               "15.5 stick -1.0 -0.45\n"
                               "17.3 stick 0 0\n";
    int code = -1;
    const std::string out = RunKitBinary("--headless --fresh --seconds 32 --sandbox-profile pacing --data-dir " +
                                             data.string() + " --input " + timeline.string(),
                                         code);
    ASSERT_EQ(code, 0) << out;
    std::string unlocked = RunKitBinary("prefs get unlockBuildingKey200 --data-dir " + data.string(), code);
    EXPECT_NE(unlocked.find("unlockBuildingKey200\tint\t1"), std::string::npos) << unlocked;

    const std::vector<std::string> rows = AdRows(data / "analytics.db");
    std::vector<std::string> vip;
    for (const auto& row : rows)
        if (row.ends_with(":vip")) vip.push_back(row);
    const std::vector<std::string> expected = {"mediation:show:vip",           "firebase:ad:vip",
                                               "firebase:ad_video:vip",        "firebase:ad_impression:vip",
                                               "mediation:rewardReceived:vip", "mediation:hidden:vip"};
    EXPECT_EQ(vip, expected);
    EXPECT_NE(std::find(rows.begin(), rows.end(), "firebase:ad_fill"), rows.end());
}

// A tester's run of the Huawei build: the tester overlay opened with --tester, its buttons pressed by the input
// timeline, the review prompt recorded and an interstitial shown by the Huawei ads SDK, the mediation SDK untouched.
TEST(KitAdsPlaythroughTest, TheTesterOverlayDrivesTheHuaweiBuildsAds) {
    platform::test::TempDir dir;
    const fs::path data = dir.path() / "data";
    const fs::path timeline = dir.path() / "tester.txt";
    std::ofstream(timeline) << "3.0 press TesterReview\n"
                               "15.0 press TesterInterstitial\n";
    int code = -1;
    const std::string out =
        RunKitBinary("--headless --fresh --seconds 22 --tester --sandbox-profile huawei --data-dir " + data.string() +
                         " --input " + timeline.string(),
                     code);
    ASSERT_EQ(code, 0) << out;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data / "analytics.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto count = [db](const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        int n = -1;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int(stmt, 0);
        sqlite3_finalize(stmt);
        return n;
    };
    EXPECT_EQ(count("SELECT count(*) FROM events WHERE sink = 'kit_native' AND name = 'RequestReview'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM events WHERE sink = 'huawei_ads' AND name = 'show' AND params LIKE "
                    "'%tester_gui%'"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM events WHERE sink = 'firebase' AND name = 'ad' AND params LIKE "
                    "'%tester_gui%'"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM events WHERE sink = 'mediation'"), 0);
    sqlite3_close(db);
}

}  // namespace
