/*
 * Pins the measurements and lookups of the default font, then the line layout that Text builds on
 * them. The font tests ask Font and FontLibrary directly; the layout tests create a Text through
 * MakeText, change its settings and call GetLayout again, reading lines back from the glyph array.
 * Expected widths come from MeasureAdvance or from font units scaled by size / 2048, so the
 * results depend on the Liberation font files being installed.
 */
#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestScene.h"

using namespace platform;

namespace {

class FontTest : public ::testing::Test {
protected:
    // The switch is flipped by a static call, not on the fixture, so TearDown has to turn printing
    // back on. LogCapture still sees messages while printing is off, as the unknown-font test
    // relies on.
    void SetUp() override { Debug::SetPrintToStderr(false); }
    void TearDown() override { Debug::SetPrintToStderr(true); }
    EngineContext ctx;
};

// Advance widths of Arial, which Liberation Sans matches glyph for glyph (font units of a 2048-unit em; they are
// Helvetica's widths per 1000 scaled by 2.048): D 1479, u 1139, n 1139, m 1706, e 1139, r 682, a 1139.
TEST_F(FontTest, LiberationSansHasArialsMetrics) {
    Font& font = Font::Default();
    EXPECT_EQ(font.name(), "Arial");
    ASSERT_NE(font.face(), nullptr) << "fonts-liberation2 is not installed";
    EXPECT_TRUE(font.face()->path().string().find("LiberationSans-Regular.ttf") != std::string::npos);
    EXPECT_EQ(font.unitsPerEm(), 2048);
    EXPECT_TRUE(font.dynamic());

    CharacterInfo a;
    ASSERT_TRUE(font.GetCharacterInfo('a', a, 2048));  // at 2048 px per em, pixels are font units
    EXPECT_EQ(a.advance, 1139);
    ASSERT_TRUE(font.GetCharacterInfo('a', a, 32));
    // 1139 * 32 / 2048 is 17.796875; advanceExact keeps the fraction while advance is the rounded
    // 18.
    EXPECT_FLOAT_EQ(a.advanceExact, 1139.0f * 32 / 2048);
    EXPECT_EQ(a.advance, 18);
    EXPECT_GT(a.glyphHeight(), 10);
    EXPECT_LT(a.glyphHeight(), 20);

    const int units[] = {1479, 1139, 1139, 1706, 1139, 682, 1139};  // "Dunmere"
    int roundedSum = 0;
    float exactSum = 0;
    int i = 0;
    for (char c : std::string("Dunmere")) {
        CharacterInfo info;
        ASSERT_TRUE(font.GetCharacterInfo(static_cast<char32_t>(c), info, 32));
        EXPECT_FLOAT_EQ(info.advanceExact, units[i++] * 32.0f / 2048) << c;
        roundedSum += info.advance;
        exactSum += info.advanceExact;
    }
    // MeasureAdvance adds advances already rounded per glyph, so the result is 133, while the
    // exact widths sum to 8423 / 64, about 131.61. Code that predicts a line's width must sum the
    // rounded values too.
    EXPECT_EQ(font.MeasureAdvance("Dunmere", 32), roundedSum);
    EXPECT_EQ(roundedSum, 23 + 18 + 18 + 27 + 18 + 11 + 18);
    EXPECT_NEAR(exactSum, 8423.0f * 32 / 2048, 1e-3f);

    // Bold has its own face and widths: Arial Bold's 'r' is 797 units (Helvetica Bold's 389 per 1000).
    EXPECT_TRUE(font.HasStyleFace(FontStyle::Bold));
    EXPECT_EQ(font.GetAdvance('r', 2048, FontStyle::Bold), 797);
    // Line height: the face's own baseline-to-baseline distance, scaled; the design size is 16.
    EXPECT_FLOAT_EQ(font.LineHeight(2048), static_cast<float>(font.face()->height()));
    EXPECT_FLOAT_EQ(font.lineHeight(), font.LineHeight(16));
    EXPECT_GT(font.Ascent(32), 0);
    EXPECT_LT(font.Descent(32), 0);
}

TEST_F(FontTest, FallbacksDrawArabicAndHebrewButTheFontItselfDoesNot) {
    Font& font = Font::Default();
    const char32_t beh = 0x0628, alef = 0x05D0, emoji = 0x1F9A4;
    EXPECT_TRUE(font.HasCharacter('A'));
    EXPECT_TRUE(font.HasOwnCharacter('A'));
    EXPECT_TRUE(font.HasCharacter(beh));
    EXPECT_FALSE(font.HasOwnCharacter(beh));
    EXPECT_TRUE(font.HasCharacter(alef));
    EXPECT_FALSE(font.HasCharacter(emoji));
    CharacterInfo info;
    ASSERT_TRUE(font.GetCharacterInfo(beh, info, 40));
    ASSERT_NE(info.face, nullptr);
    // The face in the result is the one that supplies the glyph, so for a character drawn by a
    // fallback it differs from the font's own.
    EXPECT_NE(info.face, font.face());
    EXPECT_GT(info.advance, 0);
    EXPECT_FALSE(font.GetCharacterInfo(emoji, info, 40));  // the missing-glyph box still takes room
    EXPECT_GT(info.advance, 0);
    ASSERT_NE(Font::Find("NotoSansArabic"), nullptr);
    EXPECT_TRUE(Font::Find("NotoSansArabic")->HasOwnCharacter(beh));
    EXPECT_EQ(Font::Find("LiberationSans"), &font);  // aliases reach the same font
}

TEST_F(FontTest, FixedSizeFontsMeasureAtTheirOwnSizeAndUnknownFontsAreReported) {
    FontLibrary& lib = FontLibrary::Current();
    FontDefinition pixel;
    pixel.name = "Pixel";
    pixel.files[0] = {"LiberationMono-Regular.ttf"};
    pixel.dynamic = false;
    pixel.fontSize = 20;
    lib.Define(pixel);
    Font* f = Font::Find("Pixel");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->dynamic());
    EXPECT_EQ(f->fontSize(), 20);
    // A font that is not dynamic ignores the requested size: asking for 80 gives the advance at
    // its own size, 20.
    EXPECT_EQ(f->GetAdvance('a', 80), f->GetAdvance('a', 20));
    EXPECT_EQ(f->GetAdvance('i'), f->GetAdvance('W'));  // a monospaced face

    LogCapture log;
    EXPECT_EQ(Font::Find("Comic Sans"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "No font named 'Comic Sans'"));
    lib.SetSearchPaths({"/nonexistent"});
    FontDefinition missing;
    missing.name = "Missing";
    missing.files[0] = {"NoSuchFile.ttf"};
    lib.Define(missing);
    EXPECT_EQ(Font::Find("Missing"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "NoSuchFile.ttf"));
}

class TextLayoutTest : public FontTest {
protected:
    // Each call makes its own canvas, so two texts in one test do not share a parent. Size 32
    // matches the size the tests pass to MeasureAdvance and LineHeight.
    Text& MakeText(Vector2 size, std::string content) {
        GameObject& canvas = uitest::MakeCanvas();
        GameObject& go = uitest::MakeRect("Label", canvas.transform(), {0, 0}, size);
        Text& t = go.AddComponent<Text>();
        t.SetFontSize(32);
        t.SetText(std::move(content));
        return t;
    }
    // Glyphs of all lines sit in one array, and a line is the range of glyphCount entries from
    // firstGlyph. The cast to char limits this helper to ASCII text.
    static std::string Line(const TextLayout& l, std::size_t i) {
        std::string s;
        for (int g = 0; g < l.lines[i].glyphCount; ++g)
            s += static_cast<char>(l.glyphs[static_cast<std::size_t>(l.lines[i].firstGlyph + g)].character);
        return s;
    }
};

TEST_F(TextLayoutTest, WrapsAtSpacesAlignsAndTruncates) {
    Font& font = Font::Default();
    const int lineWidth = font.MeasureAdvance("Dunmere digs", 32);
    // The 40 spare units are too few for the third word: the two e's of "deep" alone take 36.
    Text& t = MakeText({static_cast<float>(lineWidth) + 40, 400}, "Dunmere digs deep");
    const TextLayout& l = t.GetLayout();
    ASSERT_EQ(l.lines.size(), 2u);
    EXPECT_EQ(Line(l, 0), "Dunmere digs");  // the space where it broke belongs to neither line
    EXPECT_EQ(Line(l, 1), "deep");
    EXPECT_EQ(l.lines[0].width, static_cast<float>(lineWidth));
    EXPECT_FLOAT_EQ(l.lines[0].baseline - l.lines[1].baseline, font.LineHeight(32));
    // Preferred width is that of the text on a single line, but preferred height counts the two
    // lines wrapped at the current width.
    EXPECT_FLOAT_EQ(t.preferredWidth(), static_cast<float>(font.MeasureAdvance("Dunmere digs deep", 32)));
    EXPECT_FLOAT_EQ(t.preferredHeight(), 2 * font.LineHeight(32));

    // A word wider than the line is broken between characters.
    Text& narrow = MakeText({50, 400}, "Dunmere");
    // At 50 units, D and u take 23 + 18 = 41 and the next n would make 59, so the first break
    // falls after "Du".
    const TextLayout& n = narrow.GetLayout();
    ASSERT_GT(n.lines.size(), 1u);
    std::string joined;
    for (std::size_t i = 0; i < n.lines.size(); ++i) {
        EXPECT_LE(n.lines[i].width, 50.0f);
        joined += Line(n, i);
    }
    EXPECT_EQ(joined, "Dunmere");

    t.SetAlignment(TextAnchor::MiddleCenter);
    const TextLayout& centred = t.GetLayout();
    EXPECT_FLOAT_EQ(centred.lines[0].left, 20);
    // The two-line block is centred on y = 200 of 400, so its top lies one line height above that;
    // the first baseline plus the ascent reaches that top to within a unit.
    EXPECT_NEAR(centred.lines[0].baseline + font.Ascent(32), 200 + font.LineHeight(32), 1.0f);

    // Only whole lines that fit are shown.
    t.GetComponent<RectTransform>()->SetSizeDelta({static_cast<float>(lineWidth) + 40, font.LineHeight(32) * 1.5f});
    EXPECT_EQ(t.GetLayout().lines.size(), 1u);
    EXPECT_TRUE(t.GetLayout().truncated);
    t.SetVerticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(t.GetLayout().lines.size(), 2u);
    // Horizontal overflow turns wrapping off, leaving the whole text on one line.
    t.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    EXPECT_EQ(t.GetLayout().lines.size(), 1u);
}

TEST_F(TextLayoutTest, BestFitTakesTheLargestSizeThatFits) {
    Text& t = MakeText({300, 60}, "Triple reward");
    t.SetResizeTextForBestFit(true);
    t.SetResizeTextMinSize(10);
    t.SetResizeTextMaxSize(60);
    int chosen = t.cachedFontSize();
    Font& font = Font::Default();
    auto fits = [&](int size) {
        return font.LineHeight(size) <= 60 && font.MeasureAdvance("Triple reward", size) <= 300;
    };
    // The result must lie strictly between the limits, so that the box and not a limit decided the
    // size.
    EXPECT_GT(chosen, 10);
    EXPECT_LT(chosen, 60);
    EXPECT_TRUE(fits(chosen));
    EXPECT_FALSE(fits(chosen + 1));
}

TEST_F(TextLayoutTest, RichTextTagsStyleTheRunsAndUnknownTagsShowAsWritten) {
    Text& t = MakeText({1000, 200}, "<b>1.5K</b> <color=#ff0000>coins</color> <wave>x</wave>");
    t.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    const TextLayout& l = t.GetLayout();
    ASSERT_EQ(l.lines.size(), 1u);
    // Recognised tags take no glyphs: 1.5K fills indices 0 to 3, the space after it is 4 and the c
    // of coins is 5. The wave tags stay as plain characters.
    EXPECT_EQ(Line(l, 0), "1.5K coins <wave>x</wave>");
    EXPECT_EQ(l.glyphs[0].info.style, FontStyle::Bold);
    EXPECT_EQ(l.glyphs[5].info.style, FontStyle::Normal);
    EXPECT_TRUE(l.glyphs[5].tinted);
    EXPECT_EQ(l.glyphs[5].color, Color(1, 0, 0, 1));
    EXPECT_FALSE(l.glyphs[4].tinted);
    t.SetSupportRichText(false);
    EXPECT_EQ(Line(t.GetLayout(), 0), "<b>1.5K</b> <color=#ff0000>coins</color> <wave>x</wave>");
}

}  // namespace
