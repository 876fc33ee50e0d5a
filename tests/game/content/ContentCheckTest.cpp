#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "tests/support/TempDir.h"

namespace {

std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (auto& l : lines) all += l + "\n";
    return all;
}

TEST(ContentCheckTest, ShippedContentIsSound) {
    platform::Debug::SetPrintToStderr(false);
    platform::EngineContext ctx;
    platform::ContentDatabase db;
    EXPECT_TRUE(db.Load(DUNMERE_CONTENT_DIR)) << Join(db.errors());
    auto errors = db.Check();
    EXPECT_TRUE(errors.empty()) << Join(errors);
}

// Hostile content: each case is a content folder of a few files, and a problem the check must name (never a crash,
// a hang or a stack overflow).
struct HostileContent {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* message;
};

std::string Nested(int depth) {
    std::string text = R"({"name": "Leaf"})";
    for (int i = 0; i < depth; ++i) text = R"({"name": "N", "children": [)" + text + "]}";
    return text;
}

class HostileContentTest : public ::testing::TestWithParam<HostileContent> {};

TEST_P(HostileContentTest, IsReportedWithItsFileAndPath) {
    platform::Debug::SetPrintToStderr(false);
    platform::test::TempDir dir;
    for (const auto& [name, text] : GetParam().files) {
        std::filesystem::create_directories((dir.path() / name).parent_path());
        std::ofstream(dir.path() / name) << text;
    }
    platform::EngineContext ctx;
    platform::ContentDatabase db;
    db.Load(dir.path());
    const std::string all = Join(db.errors()) + Join(db.Check());
    EXPECT_NE(all.find(GetParam().message), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileContentTest,
    ::testing::Values(HostileContent{"PrefabContainingItself",
                                     {{"prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})"}},
                                     "prefab cycle: Loop -> Loop"},
                      HostileContent{"TwoPrefabsContainingEachOther",
                                     {{"prefabs/A.json", R"({"name": "A", "prefab": "B"})"},
                                      {"prefabs/B.json", R"({"name": "B", "children": [{"prefab": "A"}]})"},
                                      {"scenes/S.json", R"({"objects": [{"prefab": "A"}]})"}},
                                     "prefab cycle: A -> B -> A"},
                      HostileContent{"ObjectsNestedBeyondTheLimit",
                                     {{"scenes/Deep.json", R"({"objects": [)" + Nested(5000) + "]}"}},
                                     "scenes/Deep.json: objects[0](N).children[0](N)"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
