/*
 * Draws interface elements into a 200 x 200 off-screen target and measures the result in pixels:
 * filled area, blending, text width and dimming. SetUp creates the canvas, Element hangs a centred
 * rectangle under it, and the tests add images, text or a button to that. Render draws a fresh
 * frame from the current state, so a test can change one property between two calls and compare
 * the frames.
 */
#include <gtest/gtest.h>

#include <GLES3/gl3.h>
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"

#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// A canvas whose reference resolution equals the target, so canvas units are pixels.
class UiRendererTest : public ::testing::Test {
protected:
    static constexpr int W = 200, H = 200;
    void SetUp() override {
        std::string error;
        gl = gl::GlContext::CreateHeadless(W, H, error);
        if (!gl) GTEST_SKIP() << "no off-screen GL here: " << error;
        ASSERT_TRUE(ui.Initialize(error)) << error;
        // The screen size matches the drawn target, so a screen point and a pixel share one scale
        // when the fill test asks the image about a point.
        Screen::SetResolution(W, H);
        auto& root = GameObject::Create("Canvas");
        root.AddComponent<Canvas>().SetReferenceResolution({W, H});
        canvas = &root.transform();
    }
    // The element is centred on the canvas, so a size of 100 x 100 covers pixels 50 to 149 both
    // ways. It needs the canvas that SetUp stores.
    RectTransform& Element(const char* name, Vector2 size) {
        auto& go = GameObject::Create(name, canvas);
        auto& rt = go.AddComponent<RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition({0, 0});
        return rt;
    }
    std::vector<unsigned char> Render() {
        gl->BeginFrame();
        // Over black, a blended channel reads as colour times alpha, which the expected values in
        // the tests rely on.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui.Draw(W, H);
        gl->EndFrame();
        return gl->ReadPixels();
    }
    // Counts the pixels whose chosen channel (0 is red, 3 is alpha) is above half, so a partly
    // covered edge pixel counts once it is bright enough.
    static int CountBright(const std::vector<unsigned char>& px, int channel) {
        int n = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) n += px[i + static_cast<std::size_t>(channel)] > 128;
        return n;
    }
    EngineContext ctx;
    std::unique_ptr<gl::GlContext> gl;
    gl::UiRenderer ui;
    Transform* canvas = nullptr;
};

TEST_F(UiRendererTest, RadialFillCoversItsFractionOfTheRect) {
    auto& rt = Element("Bar", {100, 100});
    auto& image = rt.gameObject().AddComponent<Image>();
    image.SetColor({1, 0, 0, 1});
    image.SetType(ImageType::Filled);
    image.SetFillMethod(FillMethod::Radial360);
    for (float amount : {0.25f, 0.6f, 1.0f}) {
        image.SetFillAmount(amount);
        int filled = CountBright(Render(), 0);
        // The full rectangle has 100 x 100 = 10000 pixels, so an amount of 0.25 should light about
        // 2500, give or take 200.
        EXPECT_NEAR(filled / 10000.0, amount, 0.02) << "fill " << amount;
    }
    // The drawn pixels agree with the model's own answer.
    image.SetFillAmount(0.3f);
    auto px = Render();
    int agree = 0, total = 0;
    for (int y = 50; y < 150; y += 7)
        for (int x = 50; x < 150; x += 7) {
            // Screen points count y from the bottom but pixel rows run from the top, so y = 50 is
            // read from row 149.
            bool drawn = px[(static_cast<std::size_t>(H - 1 - y) * W + x) * 4] > 128;
            agree += drawn == image.IsFilledAtScreenPoint({x + 0.5f, y + 0.5f});
            ++total;
        }
    // The grid has 15 x 15 = 225 samples; three may differ, which leaves room for pixels on the
    // edge of the fill.
    EXPECT_GE(agree, total - 3);
}

TEST_F(UiRendererTest, AnImagesOwnAlphaBlendsItOverWhatLiesBelow) {
    auto& rt = Element("Veil", {100, 100});
    auto& image = rt.gameObject().AddComponent<Image>();
    for (float alpha : {1.0f, 0.5f, 0.25f}) {
        image.SetColor({1, 0, 0, alpha});
        const auto px = Render();
        const unsigned char red = px[(static_cast<std::size_t>(H / 2) * W + W / 2) * 4];
        EXPECT_NEAR(red, 255 * alpha, 3) << "alpha " << alpha;
    }
}

TEST_F(UiRendererTest, TextDrawsAsWideAsItsLayout) {
    auto& rt = Element("Label", {190, 60});
    auto& text = rt.gameObject().AddComponent<Text>();
    text.SetFont(&Font::Default());
    text.SetFontSize(32);
    text.SetColor({0, 1, 0, 1});
    text.SetAlignment(TextAnchor::MiddleLeft);
    text.SetText("Dunmere");
    auto px = Render();
    // These starting values mean that no ink was found: maxX stays at -1 and the assertion after
    // the loops stops the test before a width is computed.
    int minX = W, maxX = -1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (px[(static_cast<std::size_t>(y) * W + x) * 4 + 1] > 100) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
            }
    ASSERT_GE(maxX, 0) << "no text drawn";
    float advance = static_cast<float>(Font::Default().MeasureAdvance("Dunmere", 32));
    EXPECT_NEAR(maxX - minX + 1, advance, 6.0f);  // ink width within the side bearings of the advance
}

// A button that cannot be pressed (its own flag, or a canvas group above it) draws dimmed, its label with it; a
// pressable one draws in its own colours.
TEST_F(UiRendererTest, AButtonThatCannotBePressedDrawsDimmedWithItsLabel) {
    auto& rt = Element("Buy", {120, 80});
    auto& image = rt.gameObject().AddComponent<Image>();
    image.SetColor({1, 0, 0, 1});
    auto& button = rt.gameObject().AddComponent<Button>();
    auto& label = GameObject::Create("Label", &rt.transform());
    auto& labelRect = label.AddComponent<RectTransform>();
    labelRect.SetSizeDelta({120, 80});
    auto& text = label.AddComponent<Text>();
    text.SetFont(&Font::Default());
    text.SetFontSize(40);
    text.SetColor({0, 1, 0, 1});
    text.SetAlignment(TextAnchor::MiddleCenter);
    text.SetText("BUY");
    // The reddest fill pixel and the greenest label pixel.
    const auto brightest = [&](int channel) {
        // A new frame is drawn on every call, so the result reflects the flags as they stand at
        // that moment.
        const auto px = Render();
        int best = 0;
        for (std::size_t i = 0; i < px.size(); i += 4)
            best = std::max(best, int{px[i + static_cast<std::size_t>(channel)]});
        return best;
    };
    const int red = brightest(0), green = brightest(1);
    EXPECT_GT(red, 250);
    EXPECT_GT(green, 250);
    const Color dim = button.disabledColor;
    button.SetInteractable(false);
    // The dimming colour multiplies the pure red fill, and its alpha then blends the result over
    // black, hence the product of the two.
    EXPECT_NEAR(brightest(0), 255 * dim.r * dim.a, 4);
    EXPECT_NEAR(brightest(1), 255 * dim.g * dim.a, 4);
    button.SetInteractable(true);
    // The button's own flag is back on and the group sits on the canvas above it, so dimming here
    // can come only from the group.
    auto& group = canvas->gameObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    EXPECT_NEAR(brightest(0), 255 * dim.r * dim.a, 4);
    group.SetInteractable(true);
    EXPECT_EQ(brightest(0), red);
}

}  // namespace
