// The player inside the binary, end to end: the shipped executable plays from a fresh install through the input
// driver alone, and a seeded run is reproducible down to every value it saves.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/storage/KeyValueStore.h"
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

// Everything the save stores: each key with its type and value, in key order. (Not its bytes: writes that meet a
// checkpoint of the store's helper thread reach the file a little later, folded together, so the pages' layout
// follows the thread's timing.)
std::string SaveContents(const fs::path& db) {
    platform::KeyValueStore::OpenProblem problem = platform::KeyValueStore::OpenProblem::None;
    std::string error;
    auto store = platform::KeyValueStore::OpenSqliteAsIs(db, problem, error);
    if (!store) return "cannot open: " + error;
    std::string out;
    for (const std::string& key : store->Keys()) {
        const auto value = store->Get(key);
        out += key + '\t' + std::string(platform::KeyValueStore::TypeName(*store->TypeOf(key))) + '\t';
        if (const auto* f = std::get_if<float>(&*value)) {
            char exact[32];
            std::snprintf(exact, sizeof exact, "%a", static_cast<double>(*f));  // every bit of it
            out += exact;
        } else if (const auto* i = std::get_if<int>(&*value)) {
            out += std::to_string(*i);
        } else {
            out += std::get<std::string>(*value);
        }
        out += '\n';
    }
    return out;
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
    std::string saves[2];
    std::string decisions[2];
    for (int i = 0; i < 2; ++i) {
        const fs::path data = dir.path() / ("run" + std::to_string(i));
        int code = 0;
        decisions[i] = RunBinary(
            "--headless --fresh --autoplay --autoplay-log --seed 7 --frames 4000 --data-dir " + data.string(), code);
        ASSERT_EQ(code, 0) << decisions[i];
        saves[i] = SaveContents(data / "kv.db");
    }
    ASSERT_NE(saves[0].find("isTutoCompletionKey\t"), std::string::npos) << saves[0];
    EXPECT_EQ(saves[0], saves[1]);
    EXPECT_EQ(decisions[0], decisions[1]);
}

}  // namespace
