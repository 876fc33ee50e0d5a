// The shipped binary with the publisher kit, played through input only: a fresh install answers the consent
// popup, the kit brings its ads up, and the player walks onto map 0's VIP plot; the bar fills, a rewarded video
// (the mediation's, or with every ad the publisher's own a cross-promotion one) plays to its reward and the plot
// unlocks. What the SDKs were asked is read back from analytics.db.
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

#include <nlohmann/json.hpp>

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

// The rows a query of analytics.db answers, each column as text.
std::vector<std::vector<std::string>> QueryRows(const fs::path& db, const char* sql) {
    std::vector<std::vector<std::string>> rows;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return rows;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const unsigned char* text = sqlite3_column_text(stmt, i);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
            rows.push_back(std::move(row));
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

// "sink:name[:detail]" of the ad rows, in recording order.
std::vector<std::string> AdRows(const fs::path& db) {
    std::vector<std::string> rows;
    const char* sql =
        "SELECT sink, name, params FROM events WHERE (sink = 'firebase' AND (name IN ('ad', 'ad_video', "
        "'ad_impression', 'ad_fill', 'ad_fail') OR name LIKE 'ads_%')) OR (sink = 'mediation' AND name IN "
        "('show', 'rewardReceived', 'hidden')) OR (sink = 'webview' AND name IN ('ShowRewarded', 'close')) "
        "ORDER BY id";
    for (const auto& r : QueryRows(db, sql)) {
        std::string row = r[0] + ":" + r[1];
        if (r[2].find("vip_area_rewarded") != std::string::npos) row += ":vip";
        if (r[0] == "webview" && r[1] == "close") {
            const auto params = nlohmann::json::parse(r[2], nullptr, false);
            row += ":" + params.value("kind", std::string()) + (params.value("data", "") == "true" ? ":granted" : "");
        }
        rows.push_back(row);
    }
    return rows;
}

// Plays map 0 from a fresh install onto the VIP plot (whose bar asks for a rewarded video) with the sandbox
// profile given; the data folder, and whether the plot was unlocked. `realTime` runs at the wall clock's pace, for
// ads that depend on real downloads (headless game time otherwise runs far ahead of them on a loaded machine).
bool PlayToTheVipPlot(const fs::path& dir, const std::string& profile, bool realTime = false) {
    const fs::path data = dir / "data";
    const fs::path timeline = dir / "vip.txt";
    std::ofstream(timeline) << "2.0 press PlayButton\n"
                               "11.0 stick -1.0 -0.12\n"
                               "15.5 stick -1.0 -0.45\n"
                               "17.3 stick 0 0\n";
    int code = -1;
    const std::string out = RunKitBinary(std::string("--headless --fresh ") + (realTime ? "--real-time " : "") +
                                             "--seconds 32 --sandbox-profile " + profile + " --data-dir " +
                                             data.string() + " --input " + timeline.string(),
                                         code);
    EXPECT_EQ(code, 0) << out;
    std::string unlocked = RunKitBinary("prefs get unlockBuildingKey200 --data-dir " + data.string(), code);
    return unlocked.find("unlockBuildingKey200\tint\t1") != std::string::npos;
}

TEST(KitAdsPlaythroughTest, TheVipPlotUnlocksWithARewardedVideoInTheShippedGame) {
    platform::test::TempDir dir;
    EXPECT_TRUE(PlayToTheVipPlot(dir.path(), "pacing"));
    const fs::path data = dir.path() / "data";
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

// With every ad the publisher's own, the plot's rewarded video is a cross-promotion one: the web-view stand-in
// plays it, the headless viewer watches it to its end, the reward is granted and the plot unlocks.
TEST(KitAdsPlaythroughTest, TheVipPlotUnlocksWithACrossPromotionRewardedVideoWatchedToItsEnd) {
    platform::test::TempDir dir;
    EXPECT_TRUE(PlayToTheVipPlot(dir.path(), "crosspromo", true));
    const std::vector<std::string> rows = AdRows(dir.path() / "data" / "analytics.db");
    const auto ad = std::find(rows.begin(), rows.end(), "firebase:ad:vip");
    ASSERT_NE(ad, rows.end());
    ASSERT_NE(ad, rows.begin());
    EXPECT_EQ(*(ad - 1), "webview:ShowRewarded");
    const std::vector<std::string> after(ad, std::min(ad + 3, rows.end()));
    const std::vector<std::string> expected = {"firebase:ad:vip", "firebase:ad_video:vip",
                                               "webview:close:rewarded:granted"};
    EXPECT_EQ(after, expected);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), "mediation:show:vip"), 0);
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
