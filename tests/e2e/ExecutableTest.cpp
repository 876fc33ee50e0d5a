// The dunmere executable end to end: screenshots off screen, the prefs tool, the content check, --fresh.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

struct RunResult {
    int code;
    std::string out;
};

RunResult Dunmere(const std::string& args) {
    std::string cmd = std::string(DUNMERE_BINARY) + " " + args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Width and height from a PNG's header.
bool PngSize(const fs::path& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    unsigned char hdr[24];
    if (!in.read(reinterpret_cast<char*>(hdr), sizeof hdr)) return false;
    if (hdr[0] != 0x89 || hdr[1] != 'P' || hdr[2] != 'N' || hdr[3] != 'G') return false;
    w = (hdr[16] << 24) | (hdr[17] << 16) | (hdr[18] << 8) | hdr[19];
    h = (hdr[20] << 24) | (hdr[21] << 16) | (hdr[22] << 8) | hdr[23];
    return true;
}

TEST(ExecutableTest, ScreenshotOptionsWritePngsOffScreen) {
    platform::test::TempDir dir;
    fs::path shot = dir.path() / "one.png", series = dir.path() / "series";
    // Consent answered already: the first-launch popup would hold game time, and so the series.
    for (const char* key : {"consent_status_PrivacyPolicy", "consent_status_Analytics"})
        ASSERT_EQ(Dunmere(std::string("prefs set ") + key + " 1 --data-dir " + (dir.path() / "data").string()).code, 0);
    RunResult r = Dunmere("--headless --data-dir " + (dir.path() / "data").string() +
                          " --frames 20 --width 180 --height 320 --screenshot " + shot.string());
    ASSERT_EQ(r.code, 0) << r.out;
    int w = 0, h = 0;
    if (r.out.find("no picture") != std::string::npos) GTEST_SKIP() << "no off-screen GL here: " << r.out;
    ASSERT_TRUE(PngSize(shot, w, h)) << r.out;
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 320);

    r = Dunmere("--headless --data-dir " + (dir.path() / "data").string() +
                " --seconds 2 --width 90 --height 160 --screenshots " + series.string() + " --every 0.5");
    ASSERT_EQ(r.code, 0) << r.out;
    int count = 0;
    for (auto& e : fs::directory_iterator(series)) count += e.path().extension() == ".png";
    EXPECT_EQ(count, 4);  // at 0, 0.5, 1.0 and 1.5 s of the two seconds
}

TEST(ExecutableTest, PrefsToolReadsAndWritesTheStoreAndFreshRemovesOnlyOurFiles) {
    platform::test::TempDir dir;
    std::string data = " --data-dir " + (dir.path() / "data").string();
    ASSERT_EQ(Dunmere("prefs set Coin 1234" + data).code, 0);
    ASSERT_EQ(Dunmere("prefs set Speed 2.5" + data).code, 0);
    ASSERT_EQ(Dunmere("prefs set Name 42 --text" + data).code, 0);
    RunResult got = Dunmere("prefs get Name" + data);
    EXPECT_EQ(got.out, "Name\ttext\t42\n");
    RunResult list = Dunmere("prefs list" + data);
    EXPECT_NE(list.out.find("Coin\tint\t1234"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Speed\tfloat\t2.5"), std::string::npos) << list.out;
    EXPECT_EQ(Dunmere("prefs set Coin abc --int" + data).code, 2);
    EXPECT_EQ(Dunmere("prefs delete Nope" + data).code, 1);
    EXPECT_EQ(Dunmere("prefs get Nope" + data).code, 1);

    std::ofstream(dir.path() / "data" / "mine.txt") << "not Dunmere's";
    ASSERT_EQ(Dunmere("--fresh --headless --frames 1" + data).code, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "mine.txt"));
    EXPECT_EQ(Dunmere("prefs get Coin" + data).code, 1);  // the old save is gone
}

TEST(ExecutableTest, CheckContentPassesOnTheShippedContentAndNamesProblemsInABrokenCopy) {
    RunResult ok = Dunmere("--check-content");
    EXPECT_EQ(ok.code, 0) << ok.out;
    platform::test::TempDir dir;
    fs::copy(DUNMERE_CONTENT_DIR, dir.path() / "content", fs::copy_options::recursive);
    fs::create_directories(dir.path() / "content" / "scenes");
    std::ofstream(dir.path() / "content" / "scenes" / "Broken.json")
        << R"({"objects": [{"name": "X", "components": [{"type": "NoSuchComponent"}]}]})";
    RunResult bad = Dunmere("--check-content --content " + (dir.path() / "content").string());
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.out.find("scenes/Broken.json: objects[0](X).components[0](NoSuchComponent): unknown component type"),
              std::string::npos)
        << bad.out;
}

}  // namespace
