/*
 * Writes a small content folder under the temp directory, loads it through a ContentDatabase and
 * checks that the scene built from it has the geometry, text layout, sprite, button and materials
 * its JSON asks for. The files must be on disk before Load, and the database must be loaded before
 * the scene can be opened by name. Expected numbers follow from a canvas of 1080 x 1920 units with
 * y pointing up. Order matters among the checks too: resizing the counter to its sprite also
 * shrinks the text stretched over it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Authored UI and render state read through the content database: names of fonts, sprites and materials
// resolve, and anchored positions land where they say whatever order the fields are read in.
TEST(UiContentTest, AuthoredHudLaysOutAndResolvesItsAssets) {
    Debug::SetPrintToStderr(false);
    EngineContext ctx;
    // The process id keeps test processes running at the same time out of each other's folder;
    // remove_all then clears what an earlier process with the same id may have left.
    fs::path root = fs::temp_directory_path() / ("dunmere-ui-content-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data");
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "textures");
    // A 64 x 32 PNG header is all the sprite needs to know its size.
    {
        std::ofstream png(root / "textures/coin.png", std::ios::binary);
        // The 8-byte signature, the chunk length 13 and the IHDR tag, then width and height as
        // big-endian 32-bit numbers: 0, 0, 0, 64 and 0, 0, 0, 32. No pixel data follows.
        const unsigned char header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13,
                                        'I',  'H', 'D', 'R', 0,    0,    0,    64,   0, 0, 0, 32};
        png.write(reinterpret_cast<const char*>(header), sizeof header);
    }
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(root / "data/ui.json") << R"({"assets": [
        {"type": "Sprite", "name": "CoinIcon", "texture": "textures/coin.png"},
        {"type": "Material", "name": "Ground0", "color": "#8a5a3c", "floats": {"_OutlineWidth": 2}}]})";
    std::ofstream(root / "scenes/Hud.json") << R"({"objects": [
        {"name": "Cube", "components": [{"type": "MeshRenderer", "primitive": "Cube",
                                         "materials": ["Ground0", "Ground0"]}]},
        {"name": "HUD", "components": [{"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 1}],
         "children": [
           {"name": "CoinCounter", "components": [
              {"type": "RectTransform", "sizeDelta": [300, 100], "pivot": [1, 1], "anchorMin": [1, 1],
               "anchorMax": [1, 1], "anchoredPosition": [-40, -60]},
              {"type": "Image", "sprite": "CoinIcon", "raycastTarget": false}],
            "children": [
              {"name": "Amount", "components": [
                 {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                 {"type": "Text", "text": "1.5K", "font": "Arial", "fontSize": 48, "alignment": "MiddleRight",
                  "fontStyle": "Bold"}]}]},
           {"name": "PlayButton", "components": [
              {"type": "RectTransform", "sizeDelta": [400, 150], "anchoredPosition": [0, -500]},
              {"type": "Image", "imageType": "Filled", "fillAmount": 0.5},
              {"type": "Button"}]}]}]})";
    auto& db = ctx.Set(std::make_unique<ContentDatabase>());
    ASSERT_TRUE(db.Load(root)) << (db.errors().empty() ? "" : db.errors()[0]);
    std::vector<std::string> problems = db.Check();
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    ctx.scene().LoadNow("Hud");

    GameObject* counter = GameObject::Find("HUD/CoinCounter");
    ASSERT_NE(counter, nullptr);
    // Anchors and pivot at (1, 1) pin the counter's top right corner to the canvas's, offset by
    // the anchored position: 1080 - 40 = 1040 and 1920 - 60 = 1860.
    Rect r = RectTransform::ScreenRectOf(counter->transform());
    EXPECT_NEAR(r.xMax(), 1040, 1e-3f);
    EXPECT_NEAR(r.yMax(), 1860, 1e-3f);
    EXPECT_NEAR(r.width, 300, 1e-3f);
    Text* amount = GameObject::Find("HUD/CoinCounter/Amount")->GetComponent<Text>();
    ASSERT_NE(amount, nullptr);
    // Compared by address: ui.json declares no font, and the name "Arial" still has to resolve to
    // the shared default object.
    EXPECT_EQ(amount->font(), &Font::Default());
    EXPECT_EQ(amount->alignment(), TextAnchor::MiddleRight);
    const TextLayout& layout = amount->GetLayout();
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_NEAR(layout.lines[0].left + layout.lines[0].width, 300, 1e-3f);  // right-aligned
    EXPECT_EQ(layout.glyphs[0].info.style, FontStyle::Bold);

    Image* icon = counter->GetComponent<Image>();
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->sprite(), nullptr);
    // Takes the size from the PNG header, 64 x 32. It has to come after the checks against 300
    // units, since it changes the counter's width.
    icon->SetNativeSize();
    EXPECT_EQ(counter->GetComponent<RectTransform>()->sizeDelta(), Vector2(64, 32));

    EXPECT_TRUE(amount->GetLayout().truncated);  // 48 px text no longer fits the 32 units it stretches over

    Image* playImage = GameObject::Find("HUD/PlayButton")->GetComponent<Image>();
    EXPECT_EQ(playImage->type(), ImageType::Filled);
    EXPECT_FLOAT_EQ(playImage->fillAmount(), 0.5f);

    int clicks = 0;
    Subscription s = GameObject::Find("HUD/PlayButton")->GetComponent<Button>()->onClick.Add([&] { ++clicks; });
    // The button authors no anchors and so sits relative to the canvas centre: x = 1080 / 2 = 540,
    // y = 1920 / 2 - 500 = 460.
    EXPECT_NE(EventSystem::Press({540, 460}), nullptr);
    EXPECT_EQ(clicks, 1);

    MeshRenderer* cube = GameObject::Find("Cube")->GetComponent<MeshRenderer>();
    ASSERT_NE(cube, nullptr);
    // The scene names the same material twice, and each mention fills a slot of its own.
    ASSERT_EQ(cube->sharedMaterials().size(), 2u);
    EXPECT_FLOAT_EQ(cube->sharedMaterial()->GetFloat("_OutlineWidth"), 2);
    EXPECT_FALSE(cube->sharedMaterial()->isRuntime());
    fs::remove_all(root);
    Debug::SetPrintToStderr(true);
}

}  // namespace
