// The dunmere executable end to end: screenshots off screen, the prefs tool, the content check, --fresh.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <set>

#include "game/foundation/DataDirectoryEntries.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// The outcome of one run: `out` holds stdout and stderr together, and `code` stays -1 when the run
// could not be started or did not end by a normal exit.
struct RunResult {
    int code;
    std::string out;
};

RunResult Dunmere(const std::string& args) {
    // The suite runs with the sanitizer's leak check off for Mesa's GL driver, which keeps allocations past
    // eglTerminate; a run that draws nothing checks the program's own leaks (a sanitized build reads this, others
    // ignore it).
    const bool draws = args.find("--screenshot") != std::string::npos || args.find("--video") != std::string::npos;
    // The variable is set for this one command and does not reach the test process. The shell
    // splits `args` at spaces, so paths passed in must hold neither spaces nor shell characters.
    std::string cmd = std::string(draws ? "" : "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 ") + DUNMERE_BINARY + " " +
                      args + " 2>&1";
    RunResult r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    // pclose waits for the run to end and returns a wait status, not an exit code; WEXITSTATUS
    // takes the code out, and is only meaningful once WIFEXITED holds.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Width and height from a PNG's header.
bool PngSize(const fs::path& file, int& w, int& h) {
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just past the two sizes: an 8-byte signature, the 4-byte length and 4-byte
    // name of the first chunk, then width and height. A shorter file returns false and leaves `w`
    // and `h` untouched.
    unsigned char hdr[24];
    if (!in.read(reinterpret_cast<char*>(hdr), sizeof hdr)) return false;
    if (hdr[0] != 0x89 || hdr[1] != 'P' || hdr[2] != 'N' || hdr[3] != 'G') return false;
    // PNG stores its numbers with the high byte first: a height of 320 is the bytes 0, 0, 1, 64,
    // and (1 << 8) | 64 gives 320 again.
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
    // A machine without off-screen GL still exits with 0, so the text is what tells the two cases
    // apart. The skip leaves the whole test, the series below included.
    if (r.out.find("no picture") != std::string::npos) GTEST_SKIP() << "no off-screen GL here: " << r.out;
    ASSERT_TRUE(PngSize(shot, w, h)) << r.out;
    EXPECT_EQ(w, 180);
    EXPECT_EQ(h, 320);

    r = Dunmere("--headless --data-dir " + (dir.path() / "data").string() +
                " --seconds 2 --width 90 --height 160 --screenshots " + series.string() + " --every 0.5");
    ASSERT_EQ(r.code, 0) << r.out;
    int count = 0;
    // The iterator throws if the folder does not exist, so this also requires that the run created
    // `series` itself.
    for (auto& e : fs::directory_iterator(series)) count += e.path().extension() == ".png";
    EXPECT_EQ(count, 4);  // at 0, 0.5, 1.0 and 1.5 s of the two seconds
}

TEST(ExecutableTest, PrefsToolReadsAndWritesTheStoreAndFreshRemovesOnlyOurFiles) {
    platform::test::TempDir dir;
    std::string data = " --data-dir " + (dir.path() / "data").string();
    ASSERT_EQ(Dunmere("prefs set Coin 1234" + data).code, 0);
    ASSERT_EQ(Dunmere("prefs set Speed 2.5" + data).code, 0);
    // Without a flag the type is read from the value, as the int and the float above show. 42
    // would read as an int too, so --text is what makes it text here.
    ASSERT_EQ(Dunmere("prefs set Name 42 --text" + data).code, 0);
    RunResult got = Dunmere("prefs get Name" + data);
    // The whole output is compared, and stderr is part of it, so any extra warning from the tool
    // fails this line.
    EXPECT_EQ(got.out, "Name\ttext\t42\n");
    RunResult list = Dunmere("prefs list" + data);
    EXPECT_NE(list.out.find("Coin\tint\t1234"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("Speed\tfloat\t2.5"), std::string::npos) << list.out;
    // The tool separates its failures by exit code: 2 for a value that does not fit the type, 1
    // for a key that is not there.
    EXPECT_EQ(Dunmere("prefs set Coin abc --int" + data).code, 2);
    EXPECT_EQ(Dunmere("prefs delete Nope" + data).code, 1);
    EXPECT_EQ(Dunmere("prefs get Nope" + data).code, 1);

    // The folder exists by now because the prefs runs above created it; on a missing folder this
    // stream would fail silently.
    std::ofstream(dir.path() / "data" / "mine.txt") << "not Dunmere's";
    ASSERT_EQ(Dunmere("--fresh --headless --frames 1" + data).code, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "data" / "mine.txt"));
    EXPECT_EQ(Dunmere("prefs get Coin" + data).code, 1);  // the old save is gone
}

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// fails when the file is missing.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ExecutableTest, FreshTheReadmeAndTheCodeShareOneListOfTheDataDirectory) {
    // The README's table names exactly the entries of the list, each with its owner.
    std::set<std::string> inReadme, inList;
    std::ifstream readme(fs::path(DUNMERE_CONTENT_DIR).parent_path() / "README.md");
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("| `", 0) != 0) continue;
        // The name starts at index 3, after the bar, the space and the backtick. For a row
        // starting "| `kv.db` |" the closing backtick is at 8, and substr(3, 5) gives "kv.db".
        const std::size_t end = line.find('`', 3);
        const bool game = line.find("| game (removed by `--fresh`) |") != std::string::npos;
        const bool device = line.find("| sandbox device (kept) |") != std::string::npos;
        // The owner is part of the string, so an entry listed under the wrong owner differs from
        // the code's list. Rows with neither owner cell belong to other tables and are passed
        // over.
        if (game || device) inReadme.insert(line.substr(3, end - 3) + (game ? " game" : " device"));
    }
    for (const auto& e : dunmere::DataDirectoryEntries::Game) inList.insert(std::string(e.name) + " game");
    for (const auto& e : dunmere::DataDirectoryEntries::SandboxDevice) inList.insert(std::string(e.name) + " device");
    // Both sides are sets, so the order of rows does not matter, but an entry missing from either
    // side fails.
    EXPECT_EQ(inReadme, inList);

    // --fresh removes every game entry (a folder with what is in it) and keeps the device's and anything else.
    platform::test::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    for (const auto& e : dunmere::DataDirectoryEntries::Game) {
        // These entries are planted as folders with a file inside, the others as plain files. A
        // new folder entry in the list needs its name added here, or it is planted as a file.
        if (e.name == "Temp" || e.name == "AssetBundles" || e.name == "cache") {
            fs::create_directories(data / e.name);
            std::ofstream(data / e.name / "old") << "old";
        } else {
            std::ofstream(data / e.name) << "old";
        }
    }
    for (const auto& e : dunmere::DataDirectoryEntries::SandboxDevice) std::ofstream(data / e.name) << "{}";
    std::ofstream(data / "mine.txt") << "not Dunmere's";
    RunResult r = Dunmere("--fresh --headless --frames 1 --data-dir " + data.string());
    ASSERT_EQ(r.code, 0) << r.out;
    // The run goes on for a frame after clearing and may create some entries anew, so the check is
    // that the planted content is gone, not that the name is. For a plain file the path ending in
    // "old" cannot exist, and the second check covers it.
    for (const auto& e : dunmere::DataDirectoryEntries::Game) {
        EXPECT_FALSE(fs::exists(data / e.name / "old")) << e.name;
        if (fs::is_regular_file(data / e.name)) {
            EXPECT_NE(ReadAll(data / e.name), "old") << e.name;
        }
    }
    for (const auto& e : dunmere::DataDirectoryEntries::SandboxDevice) EXPECT_EQ(ReadAll(data / e.name), "{}");
    EXPECT_EQ(ReadAll(data / "mine.txt"), "not Dunmere's");
}

TEST(ExecutableTest, ThePrefsToolReportsADamagedSaveAndLeavesIt) {
    platform::test::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    // A SQLite database starts with a fixed header text, which a run of '#' can never match, so
    // the store cannot be opened as one.
    const std::string garbage(5000, '#');
    std::ofstream(data / "kv.db", std::ios::binary) << garbage;
    for (const char* command : {"prefs list", "prefs get Currency", "prefs set Currency 5"}) {
        RunResult r = Dunmere(std::string(command) + " --data-dir " + data.string());
        EXPECT_NE(r.code, 0) << command;
        EXPECT_NE(r.out.find("is damaged"), std::string::npos) << command << ": " << r.out;
    }
    // Checked after the `set` as well, so a refused write must leave each byte as it was; the loop
    // below rules out a copy set aside under a "corrupt" name.
    EXPECT_EQ(ReadAll(data / "kv.db"), garbage);
    for (const auto& entry : fs::directory_iterator(data))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();
}

TEST(ExecutableTest, PrefsSetKeepsTheTypeAKeyHas) {
    platform::test::TempDir dir;
    const std::string data = " --data-dir " + (dir.path() / "data").string();
    ASSERT_EQ(Dunmere("prefs set Coin 5" + data).code, 0);
    ASSERT_EQ(Dunmere("prefs set Speed 1.5" + data).code, 0);
    ASSERT_EQ(Dunmere("prefs set Name abc" + data).code, 0);
    // The cases share one store and run in order, so `shown` depends on the rows before: Coin is
    // still 5 after two refusals and becomes 7 only with the third row.
    struct Case {
        const char* args;
        int code;
        const char* shown;  // the line `prefs get` prints afterwards
    } cases[] = {
        {"Coin 2.5", 2, "Coin\tint\t5\n"},     {"Coin 99999999999", 2, "Coin\tint\t5\n"},
        {"Coin 7", 0, "Coin\tint\t7\n"},       {"Speed 3", 0, "Speed\tfloat\t3\n"},
        {"Speed nan", 2, "Speed\tfloat\t3\n"}, {"Name 42", 0, "Name\ttext\t42\n"},
    };
    // 2.5 has a fraction and 99999999999 is beyond the 32-bit limit of 2147483647, so neither fits
    // an int key. 3 and 42 would read as ints, yet Speed stays a float and Name stays text.
    for (const Case& c : cases) {
        RunResult set = Dunmere(std::string("prefs set ") + c.args + data);
        EXPECT_EQ(set.code, c.code) << c.args << ": " << set.out;
        const std::string key = std::string(c.args).substr(0, std::string(c.args).find(' '));
        EXPECT_EQ(Dunmere("prefs get " + key + data).out, c.shown) << c.args;
    }
    // A new key still takes the type its value reads as.
    ASSERT_EQ(Dunmere("prefs set Big 99999999999" + data).code, 0);
    EXPECT_NE(Dunmere("prefs get Big" + data).out.find("float"), std::string::npos);
}

TEST(ExecutableTest, HostileOptionsAreRefusedWithTheirReason) {
    platform::test::TempDir dir;
    const fs::path big = dir.path() / "big.txt";
    {
        std::ofstream out(big);
        // Each line is 2 + 1022 + 1 = 1025 bytes, and 17 * 1024 of them make 17843200 bytes, past
        // the 16777216 of 16 MB. The inner scope closes the stream, so the file is complete before
        // a run reads it.
        const std::string line = "# " + std::string(1022, 'x') + "\n";
        for (int i = 0; i < 17 * 1024; ++i) out << line;
    }
    const std::string data = " --headless --data-dir " + (dir.path() / "data").string();
    // `args` is a std::string because some rows are built from the temporary folder's path. 1e39
    // would be finite as a double but exceeds the largest float, about 3.4e38, so it is refused
    // like inf.
    struct Case {
        std::string args;
        const char* message;
    } cases[] = {
        {"--seconds nan", "is not a finite number"},
        {"--seconds inf", "is not a finite number"},
        {"--seconds 1e39", "is not a finite number"},
        {"--seconds abc", "is not a number"},
        {"--every nan --seconds 1", "is not a finite number"},
        {"--input /dev/zero", "is not a regular file"},
        {"--input " + dir.path().string(), "is not a regular file"},
        {"--input " + big.string(), "is larger than 16 MB"},
        {"--input " + (dir.path() / "none").string(), "no file"},
    };
    for (const Case& c : cases) {
        RunResult r = Dunmere(c.args + data);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
    }
}

TEST(ExecutableTest, ASecondGameOnTheSameDataDirectoryIsRefused) {
    platform::test::TempDir dir;
    const fs::path data = dir.path() / "data";
    // This run creates the folder, which must exist before it can be opened and locked below, and
    // stores the value read back later.
    ASSERT_EQ(Dunmere("prefs set Coin 5 --data-dir " + data.string()).code, 0);
    // Another game holds the folder's lock.
    const int fd = open(data.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    // A flock belongs to the open file description, so a run that opens the folder itself
    // conflicts with this one. LOCK_NB makes a lock already taken fail the test instead of hanging
    // it.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    RunResult game = Dunmere("--headless --frames 1 --data-dir " + data.string());
    EXPECT_EQ(game.code, 3);
    EXPECT_NE(game.out.find("another Dunmere is already running"), std::string::npos) << game.out;
    // The refusal has to come before anything is removed or written: the read two lines down still
    // finds Coin at 5.
    EXPECT_EQ(Dunmere("--fresh --headless --frames 1 --data-dir " + data.string()).code, 3);
    EXPECT_EQ(Dunmere("prefs set Coin 6 --data-dir " + data.string()).code, 3);
    EXPECT_EQ(Dunmere("prefs get Coin --data-dir " + data.string()).out, "Coin\tint\t5\n");  // reading is fine
    // Each run has ended by now, since pclose waited for it, so this closes the last descriptor
    // and frees the lock for the run below.
    close(fd);
    EXPECT_EQ(Dunmere("--headless --frames 1 --data-dir " + data.string()).code, 0);
}

TEST(ExecutableTest, CheckContentPassesOnTheShippedContentAndNamesProblemsInABrokenCopy) {
    RunResult ok = Dunmere("--check-content");
    EXPECT_EQ(ok.code, 0) << ok.out;
    platform::test::TempDir dir;
    fs::copy(DUNMERE_CONTENT_DIR, dir.path() / "content", fs::copy_options::recursive);
    fs::create_directories(dir.path() / "content" / "scenes");
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // check runs.
    std::ofstream(dir.path() / "content" / "scenes" / "Broken.json")
        << R"({"objects": [{"name": "X", "components": [{"type": "NoSuchComponent"}]}]})";
    RunResult bad = Dunmere("--check-content --content " + (dir.path() / "content").string());
    EXPECT_EQ(bad.code, 1);
    // The message leads to the fault by file relative to the content folder, then index and name
    // of the object, then index and type of the component.
    EXPECT_NE(bad.out.find("scenes/Broken.json: objects[0](X).components[0](NoSuchComponent): unknown component type"),
              std::string::npos)
        << bad.out;
}

}  // namespace
