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

// The furthest milestone the shipped economy allows in a test's time: from a fresh install (tap to play, the
// privacy popup, the tutorial's arrow) the first site is bought, dug out and claimed, the store is bought and
// sold at, and tourists' coins pay for the second site, which is dug out too, within 20 game minutes.
TEST(AutoplayTest, FromAFreshInstallItPlaysThroughTheFirstTwoSitesWithinTwentyGameMinutes) {
#if defined(__SANITIZE_ADDRESS__)
    // Twenty game minutes of a sanitized binary outlast the suite's time limit on a small machine; the default
    // preset plays them, and the seeded short run below covers the sanitized binary.
    GTEST_SKIP() << "long play-through: run in the default preset";
#endif
    platform::test::TempDir dir;
    const fs::path data = dir.path() / "data";
    int code = 0;
    const std::string log =
        RunBinary("--headless --fresh --autoplay --autoplay-log --seconds 1200 --data-dir " + data.string(), code);
    ASSERT_EQ(code, 0) << log;
    EXPECT_NE(log.find("tap GameUI/GameStart/PlayButton"), std::string::npos) << log;
    EXPECT_NE(log.find("follow the tutorial's arrow"), std::string::npos);
    EXPECT_NE(log.find("store: sell the artifacts"), std::string::npos);
    EXPECT_EQ(Pref(data, "unlockBuildingKey0"), "1\n");
    EXPECT_EQ(Pref(data, "digAreaCompletedKey0"), "1\n");
    EXPECT_EQ(Pref(data, "unlockBuildingKey100"), "1\n");  // the store
    EXPECT_EQ(Pref(data, "unlockBuildingKey1"), "1\n");
    EXPECT_EQ(Pref(data, "digAreaCompletedKey1"), "1\n") << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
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
