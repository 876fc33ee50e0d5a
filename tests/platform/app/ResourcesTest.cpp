/*
 * Checks how text resources are looked up by a name without extension below a Resources folder,
 * and that lookups cannot reach files outside it. The fixture builds a small content tree in a
 * temporary folder and points Application at it, so the tests read known files. Refusals are told
 * apart from plain misses by the warning they log, which a LogCapture records.
 */
#include "platform/app/Resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetPrintToStderr(false);
        // Must be set before the first Write, which resolves its names against root.
        root = dir.path() / "content" / "Resources";
        Write("Core/config.json", R"({"servicesFacade":{}})");
        Write("Core/config.txt", "the .json file comes first");
        Write("Android/AndroidConfiguration.plist", "<plist/>");
        Write("Notes/readme.txt", "text");
        // The explicit length keeps the leading zero byte; built from the literal alone, the
        // string would end there and be empty.
        Write("Blob/data.bytes", std::string("\x00\x01\x02", 3));
        Write("Core/other.yaml", "not an extension we read");
        // Lies one level above root, so "../secret" names a file that exists and its refusal
        // cannot be mistaken for a missing file.
        std::ofstream(dir.path() / "content" / "secret.json") << "outside the resources folder";
        Application::SetContentDirectory(dir.path() / "content");
    }
    void TearDown() override { Debug::SetPrintToStderr(true); }

    void Write(const std::string& name, const std::string& text) {
        // An output stream does not create missing folders, so without this the write would fail
        // silently.
        fs::create_directories((root / name).parent_path());
        std::ofstream(root / name, std::ios::binary) << text;
    }

    EngineContext ctx;
    test::TempDir dir;
    fs::path root;
};

TEST_F(ResourcesTest, FindsTextByNameTryingTheExtensionsInOrder) {
    EXPECT_EQ(Resources::Root(), root);
    EXPECT_EQ(Resources::LoadText("Core/config"), R"({"servicesFacade":{}})");
    EXPECT_EQ(Resources::LoadText("Android/AndroidConfiguration"), "<plist/>");
    EXPECT_EQ(Resources::LoadText("Notes/readme"), "text");
    EXPECT_EQ(Resources::LoadText("Blob/data"), std::string("\x00\x01\x02", 3));
    EXPECT_FALSE(Resources::LoadText("Core/other"));
    EXPECT_FALSE(Resources::LoadText("Core/missing"));
    EXPECT_FALSE(Resources::LoadText("Core/config.json")) << "names are given without their extension";
}

TEST_F(ResourcesTest, RefusesNamesThatLeaveTheFolder) {
    // The list holds climbing, absolute and empty names. "Core/../config" would stay inside the
    // folder and "Core//config" would reach a real file, yet both are refused for their form.
    for (const char* name : {"../secret", "/etc/passwd", "Core/../../secret", "Core/../config", "", "Core//config"}) {
        SCOPED_TRACE(name);
        // A new capture for each name keeps the warning of an earlier one from satisfying the
        // check.
        LogCapture log;
        EXPECT_FALSE(Resources::LoadText(name));
        EXPECT_TRUE(log.Contains(LogType::Warning, "refused"));
    }
}

TEST_F(ResourcesTest, RefusesLinksThatPointOutOfTheFolder) {
    // The name "Core/escape" is well formed, so the refusal has to come from where the link leads.
    fs::create_symlink(dir.path() / "content" / "secret.json", root / "Core" / "escape.json");
    LogCapture log;
    EXPECT_FALSE(Resources::LoadText("Core/escape"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "links out"));
    // A link that stays inside is fine.
    fs::create_symlink(root / "Notes" / "readme.txt", root / "Core" / "alias.txt");
    EXPECT_EQ(Resources::LoadText("Core/alias"), "text");
}

TEST_F(ResourcesTest, SetRootOverridesTheContentFolder) {
    fs::create_directories(dir.path() / "other");
    std::ofstream(dir.path() / "other" / "x.txt") << "other root";
    Resources::SetRoot(dir.path() / "other");
    EXPECT_EQ(Resources::LoadText("x"), "other root");
    // The new root replaces the old one and is not searched in addition to it.
    EXPECT_FALSE(Resources::LoadText("Core/config"));
}

// Uses its own context and not the fixture, whose SetUp would set another content directory. Run
// in one process after the tests above, it also needs their directories to be forgotten along with
// their contexts.
TEST(ResourcesShippedTest, TheDefaultRootIsTheShippedContent) {
    EngineContext ctx;
    EXPECT_EQ(Resources::Root(), fs::path(DUNMERE_CONTENT_DIR) / "Resources");
}

}  // namespace
}  // namespace platform
