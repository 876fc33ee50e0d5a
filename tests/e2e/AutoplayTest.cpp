// The player inside the binary, end to end: the shipped executable plays from a fresh install through the input
// driver alone, and a seeded run is reproducible down to the save file.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

std::string RunBinary(const std::string& args, int& code) {
    std::string cmd = std::string(DUNMERE_BINARY) + " " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) {
        code = -1;
        return out;
    }
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    const int status = pclose(p);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

std::string Pref(const fs::path& data, const std::string& key) {
    int code = 0;
    std::string out = RunBinary("prefs get " + key + " --data-dir " + data.string(), code);
    return code == 0 ? out.substr(out.rfind('\t') + 1) : "";
}

// The save's bytes without SQLite's commit counters (header offsets 24 and 92): the kit's real-time timers may
// commit a different number of times, the pages must not differ.
std::vector<char> SavePages(const fs::path& db) {
    std::ifstream in(db, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t at : {24u, 92u})
        for (std::size_t i = at; i < at + 4 && i < bytes.size(); ++i) bytes[i] = 0;
    return bytes;
}

// Map 0 played through from a fresh install within fifteen game minutes (it takes about seven): the privacy popup,
// tap to play, the tutorial's arrow and hand through every town building, the four sites bought, dug with
// dynamite and claimed, the VIP plot opened by a video, upgrades and helpers bought, and over the bridge onto map 1.
TEST(AutoplayTest, FromAFreshInstallItPlaysMapZeroAndCrossesTheBridgeOntoMapOneWithinFifteenGameMinutes) {
#if defined(__SANITIZE_ADDRESS__)
    // Fifteen game minutes of a sanitized binary outlast the suite's time limit on a small machine; the default
    // preset plays them, and the seeded short run below covers the sanitized binary.
    GTEST_SKIP() << "long play-through: run in the default preset";
#endif
    platform::test::TempDir dir;
    const fs::path data = dir.path() / "data";
    int code = 0;
    const std::string log = RunBinary(
        "--headless --fresh --autoplay --autoplay-log --until-map 1 --seconds 900 --data-dir " + data.string(), code);
    const std::string tail = log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    ASSERT_EQ(code, 0) << tail;
    EXPECT_NE(log.find("tap GameUI/GameStart/PlayButton"), std::string::npos) << tail;
    EXPECT_NE(log.find("autoplay: on map 1 after"), std::string::npos) << tail;
    EXPECT_EQ(Pref(data, "MapLevelKey"), "1\n");
    EXPECT_EQ(Pref(data, "isBridgeUnlockKey0"), "1\n");
    for (int site = 0; site < 4; ++site) EXPECT_EQ(Pref(data, "digAreaCompletedKey" + std::to_string(site)), "1\n");
    for (int building = 100; building < 104; ++building)
        EXPECT_EQ(Pref(data, "unlockBuildingKey" + std::to_string(building)), "1\n") << building;
    EXPECT_EQ(Pref(data, "unlockBuildingKey200"), "1\n");  // the VIP plot, by a rewarded video
    EXPECT_EQ(Pref(data, "isTutoCompletionKey"),
              "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[true,true,true,true,true]}\n");
    EXPECT_GE(std::stoi("0" + Pref(data, "HelperAmountKey")), 1);
    EXPECT_NE(Pref(data, "digAreaListKey").find("\"usedDynamiteAreaIndexList\":[0,1,2,3]"), std::string::npos);
    EXPECT_NE(log.find("town screen: buy UPGRADE"), std::string::npos);
}

TEST(AutoplayTest, TwoRunsWithTheSameSeedLeaveTheSameSave) {
    platform::test::TempDir dir;
    std::vector<char> saves[2];
    std::string decisions[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path data = dir.path() / ("run" + std::to_string(i));
        int code = 0;
        decisions[i] = RunBinary(
            "--headless --fresh --autoplay --autoplay-log --seed 7 --frames 4000 --data-dir " + data.string(), code);
        ASSERT_EQ(code, 0) << decisions[i];
        saves[i] = SavePages(data / "kv.db");
    }
    ASSERT_GT(saves[0].size(), 4096u);
    EXPECT_TRUE(saves[0] == saves[1]);
    EXPECT_EQ(decisions[0], decisions[1]);
}

}  // namespace
