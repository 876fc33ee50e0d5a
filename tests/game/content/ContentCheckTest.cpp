/*
 * Runs the content check twice over: on the shipped content, which must come through without a
 * single error, and on a table of small broken content folders, where each must produce its own
 * message. A broken case goes from the table into a fresh temporary folder, is loaded by a
 * database of its own, and is judged by searching the joined messages of Load and Check, so it
 * does not matter which of the two steps finds the problem. The table's texts are built when the
 * parameters are generated, before a test body runs.
 */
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

// Ends each message with a newline, so a searched text without one can only match inside a single
// message, never across two. An empty list gives an empty string.
std::string Join(const std::vector<std::string>& lines) {
    std::string all;
    for (auto& l : lines) all += l + "\n";
    return all;
}

// Both steps use EXPECT, so a failed load still lets Check run and one failing run prints the
// messages of both.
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
    // Becomes the last part of the test's name through the lambda at the end of the table, so it
    // must be unique and made of letters, digits or underscores.
    const char* name;
    // Pairs of a path relative to the content folder and the full text of that file. Several files
    // may be needed for one problem, as in a cycle that runs through two prefabs.
    std::vector<std::pair<std::string, std::string>> files;
    // A fragment searched for in the output, not a whole message. The field of view case stops
    // before the number for that reason, while the range cases include both the value and the
    // limits.
    const char* message;
};

// Built from both ends at once: wrapping the text again at each level copies it each time, and the suites build
// this case in every process they start.
std::string Nested(int depth) {
    // Depth 2 gives {"name": "N", "children": [{"name": "N", "children": [{"name": "Leaf"}]}]};
    // depth 0 gives the leaf alone.
    std::string text;
    for (int i = 0; i < depth; ++i) text += R"({"name": "N", "children": [)";
    text += R"({"name": "Leaf"})";
    // Each opening left one object and one list unclosed, so each level closes the list first and
    // then the object.
    for (int i = 0; i < depth; ++i) text += "]}";
    return text;
}

class HostileContentTest : public ::testing::TestWithParam<HostileContent> {};

TEST_P(HostileContentTest, IsReportedWithItsFileAndPath) {
    platform::Debug::SetPrintToStderr(false);
    // Declared before the context and the database, so it is destroyed after both.
    platform::test::TempDir dir;
    for (const auto& [name, text] : GetParam().files) {
        // Creates the folders above the file, such as Resources/Core. For a file at the top, such
        // as sandbox.json, the parent is the temporary folder itself, and creating a folder that
        // exists is no error.
        std::filesystem::create_directories((dir.path() / name).parent_path());
        // The stream is a temporary that ends with this statement, so the text is flushed and
        // closed before the database reads it.
        std::ofstream(dir.path() / name) << text;
    }
    platform::EngineContext ctx;
    platform::ContentDatabase db;
    // The result is not asserted, because the table does not say whether a case is refused while
    // loading or only by Check.
    db.Load(dir.path());
    const std::string all = Join(db.errors()) + Join(db.Check());
    EXPECT_NE(all.find(GetParam().message), std::string::npos) << all;
}

// Expected messages run from the file to the object path, the component and the value, so they pin
// the limits too: changing a range such as 0..500 in the check means changing its rows here. The A
// and B case closes its cycle through both kinds of link, a prefab built on another and a prefab
// used as a child.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostileContentTest,
    ::testing::Values(
        HostileContent{"PrefabContainingItself",
                       {{"prefabs/Loop.json", R"({"name": "Loop", "children": [{"prefab": "Loop"}]})"}},
                       "prefab cycle: Loop -> Loop"},
        HostileContent{"TwoPrefabsContainingEachOther",
                       {{"prefabs/A.json", R"({"name": "A", "prefab": "B"})"},
                        {"prefabs/B.json", R"({"name": "B", "children": [{"prefab": "A"}]})"},
                        {"scenes/S.json", R"({"objects": [{"prefab": "A"}]})"}},
                       "prefab cycle: A -> B -> A"},
        HostileContent{"ObjectsNestedBeyondTheLimit",
                       {{"scenes/Deep.json", R"({"objects": [)" + Nested(5000) + "]}"}},
                       "scenes/Deep.json: objects[0](N).children[0](N)"},
        HostileContent{"BrokenCoreConfig",
                       {{"Resources/Core/config.json", R"({"Tessaril": {"services": [)"}},
                       "Resources/Core/config.json: is not valid JSON"},
        HostileContent{"LocalizationTableThatIsNoObject",
                       {{"Resources/Localization/nbidi.json", "[1, 2]"}},
                       "Resources/Localization/nbidi.json: expected a JSON object at the top"},
        HostileContent{"BrokenPropertyList",
                       {{"Resources/Android/AndroidConfiguration.plist", "<plist><dict><key>a</key>"}},
                       "Resources/Android/AndroidConfiguration.plist: not a valid property list at byte"},
        HostileContent{"BrokenSandboxSettings", {{"sandbox.json", "{\"ads\": }"}}, "sandbox.json: is not valid JSON"},
        HostileContent{"CrossPromotionUnitsThatAreNoLists",
                       {{"crosspromo/nopa_waterfall.json", R"({"ad_units": {"banner": 3}})"}},
                       "crosspromo/nopa_waterfall.json: ad_units.banner: expected a list of ad units"},
        HostileContent{"ImageThatIsNoPng", {{"textures/icons/x.png", "GIF89a"}}, "textures/icons/x.png: not a PNG"},
        HostileContent{"CameraWithoutSmoothing",
                       {{"scenes/GameScene.json", R"({"objects": [{"name": "Cam", "components": [
                            {"type": "CameraController", "smoothTime": 0}]}]})"}},
                       "scenes/GameScene.json: Cam: CameraController: smoothTime is 0, outside 0.01..10 seconds"},
        HostileContent{"CameraBehindItself",
                       {{"scenes/GameScene.json", R"({"objects": [{"name": "Cam", "components": [
                            {"type": "CameraController", "distanceToPlayer": -5}]}]})"}},
                       "Cam: CameraController: distanceToPlayer is -5, outside 0.1..500 world units"},
        HostileContent{"CameraWithAFlatFieldOfView",
                       {{"scenes/GameScene.json", R"({"objects": [{"name": "Cam", "components": [
                            {"type": "Camera", "fieldOfView": 0}, {"type": "CameraController"}]}]})"}},
                       "Cam: CameraController: Camera.fieldOfView is"},
        HostileContent{"CameraPitchedOverTheTop",
                       {{"scenes/GameScene.json", R"({"objects": [{"name": "Cam", "components": [
                            {"type": "CameraController", "DigAreaRotX": 1e30}]}]})"}},
                       "Cam: CameraController: DigAreaRotX is 1e+30, outside -89..89 degrees"},
        HostileContent{
            "CoinPoolOfAMillion",
            {{"scenes/GameScene.json", R"({"objects": [{"name": "Player", "children": [{"name": "Hand",
                            "components": [{"type": "CoinThrower", "coinAmount": 1000000}]}]}]})"}},
            "scenes/GameScene.json: Player/Hand: CoinThrower: coinAmount is 1000000, outside 0..500 objects"},
        HostileContent{"NegativeUiCoinPool",
                       {{"scenes/GameScene.json", R"({"objects": [{"name": "UI", "components": [
                            {"type": "UIGamePlay", "coinAmount": -3}]}]})"}},
                       "UI: UIGamePlay: coinAmount is -3, outside 0..500 objects"},
        HostileContent{"TouristCrowd",
                       {{"scenes/GameScene.json", R"({"objects": [{"name": "Tourists", "components": [
                            {"type": "TouristManager", "totalTouristAmount": 100000}]}]})"}},
                       "Tourists: TouristManager: totalTouristAmount is 100000, outside 0..50 tourists"},
        HostileContent{"TouristPrefabWithAHugeCoinPool",
                       {{"prefabs/Tourist_Z.json", R"({"name": "Tourist_Z", "components": [
                            {"type": "Tourist", "coinAmount": 99999}]})"},
                        {"scenes/GameScene.json", R"({"objects": []})"}},
                       "prefabs/Tourist_Z.json: Tourist_Z: Tourist: coinAmount is 99999, outside 0..500 objects"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
