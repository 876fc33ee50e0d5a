// Native-dialog text: ordered, shaped and wrapped as a platform dialog would, with the default font's fallbacks.
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <algorithm>

#include "platform/core/EngineContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontFace.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TextShaper.h"
#include "platform/ui/Utf8.h"

using namespace platform;

namespace {

TextSettings ShaperSettings(Vector2 extents, int size = 40) {
    TextSettings s;
    s.font = &Font::Default();
    s.fontSize = size;
    s.alignment = TextAnchor::UpperLeft;
    s.extents = extents;
    return s;
}

class TextShaperTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!Font::Default().face()) GTEST_SKIP() << "the default font's files are not installed";
    }
    EngineContext ctx;
};

TEST_F(TextShaperTest, AnArabicTitleRunsRightToLeftAndJoins) {
    const std::string title = "سياسة الخصوصية";  // "privacy policy": two words, logical order
    TextLayout layout;
    TextShaper::Layout(title, ShaperSettings({0, 0}), layout);
    ASSERT_EQ(layout.lines.size(), 1u);
    ASSERT_FALSE(layout.glyphs.empty());
    // The first word (logical) is drawn to the right of the second.
    float firstWordX = -1, secondWordX = -1;
    for (const LaidOutGlyph& g : layout.glyphs) {
        if (g.character == U'س' && firstWordX < 0) firstWordX = g.position.x;  // only in the first word
        if (g.character == U'خ') secondWordX = g.position.x;                   // only in the second
    }
    ASSERT_GE(firstWordX, 0);
    ASSERT_GE(secondWordX, 0);
    EXPECT_GT(firstWordX, secondWordX);
    // Joined: the letters take their connected forms, which are other glyphs than the isolated ones and give the
    // word another advance than its isolated letters added up.
    const std::string word = "سياسة";
    TextLayout joined;
    TextShaper::Layout(word, ShaperSettings({0, 0}), joined);
    int isolatedAdvance = 0, otherGlyphs = 0;
    std::size_t i = 0;
    for (const LaidOutGlyph& g : joined.glyphs) {
        CharacterInfo info;
        Font::Default().GetCharacterInfo(g.character, info, 40);
        otherGlyphs += info.glyphIndex != g.info.glyphIndex;
    }
    while (i < word.size()) isolatedAdvance += Font::Default().GetAdvance(utf8::Next(word, i), 40);
    EXPECT_GE(otherGlyphs, 3);
    EXPECT_GT(std::abs(joined.width - static_cast<float>(isolatedAdvance)), 2.0f);
    for (const LaidOutGlyph& g : joined.glyphs) EXPECT_NE(g.info.face, Font::Default().face()) << "a fallback draws it";
}

TEST_F(TextShaperTest, LinesBreakBetweenWordsAndMarksDrawNothing) {
    const std::string text = "Nutzungsbedingungen und Datenschutzerklärung lesen";
    TextLayout layout;
    TextShaper::Layout(text, ShaperSettings({420, 0}), layout);
    ASSERT_GE(layout.lines.size(), 2u);
    // Every line holds whole words of the text.
    const std::vector<std::u32string> words = {U"Nutzungsbedingungen", U"und", U"Datenschutzerklärung", U"lesen"};
    for (const LaidOutLine& line : layout.lines) {
        std::u32string shown;
        for (int g = line.firstGlyph; g < line.firstGlyph + line.glyphCount; ++g)
            shown += layout.glyphs[static_cast<std::size_t>(g)].character;
        std::size_t start = 0;
        while (start <= shown.size()) {
            std::size_t space = shown.find(U' ', start);
            std::u32string word =
                shown.substr(start, space == std::u32string::npos ? std::u32string::npos : space - start);
            EXPECT_NE(std::find(words.begin(), words.end(), word), words.end()) << "a line breaks inside a word";
            if (space == std::u32string::npos) break;
            start = space + 1;
        }
    }
    // Right-to-left marks, zero-width spaces and joiners take no glyph.
    TextLayout marked;
    TextShaper::Layout("\u200FOK\u200B\u200D", ShaperSettings({0, 0}), marked);
    for (const LaidOutGlyph& g : marked.glyphs)
        EXPECT_FALSE(u_hasBinaryProperty(static_cast<UChar32>(g.character), UCHAR_DEFAULT_IGNORABLE_CODE_POINT));
    EXPECT_EQ(marked.glyphs.size(), 2u);
}

TEST_F(TextShaperTest, EngineTextDropsMarksButKeepsItsOrder) {
    // The engine's own layout draws what the localization pipeline handed it, in that order, minus the marks.
    TextLayout layout;
    layout.Build("\u200Fab\u200Ec", ShaperSettings({0, 0}));
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_EQ(layout.glyphs[0].character, U'a');
    EXPECT_EQ(layout.glyphs[2].character, U'c');
    EXPECT_LT(layout.glyphs[0].position.x, layout.glyphs[2].position.x);
}

}  // namespace
