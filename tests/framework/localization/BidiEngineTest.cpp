// The display form of right-to-left text: the mark, line by line reordering, mirroring, Arabic shaping.
#include <gtest/gtest.h>

#include "framework/localization/BidiEngine.h"
#include "framework/localization/UnicodeText.h"

namespace Tessaril::Localization {
namespace {

void Unshape(BidiEngine& e) {
    BidiSettings s;
    s.arabicShaping = false;
    e.SetSettings(s);
}

TEST(BidiEngineTest, DisplayFormOfMixedTextLineByLine) {
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    };
    const Case cases[] = {
        // Arabic with a line feed: the mark first, each line turned on its own, the line feed kept in place.
        {u"\u0633\u0644\u0627\u0645\n\u0645\u0631\u062D\u0628\u0627",
         u"\u0645\u0627\u0644\u0633\u200F\n\u0627\u0628\u062D\u0631\u0645"},
        // A mark after the line feed makes a line that starts in Latin right to left too.
        {u"\u05D0\u05D1\n\u200Fab \u05D2", u"\u05D1\u05D0\u200F\n\u05D2 ab\u200F"},
        // Left-to-right text with a Hebrew word in brackets: only the word turns, brackets stay.
        {u"abc (\u05E9\u05DC\u05D5\u05DD) 123", u"abc (\u05DD\u05D5\u05DC\u05E9) 123"},
        // Right-to-left paragraph: brackets around Latin are mirrored, numbers keep their order.
        {u"\u05E9\u05DC\u05D5\u05DD (abc) 123", u"123 (abc) \u05DD\u05D5\u05DC\u05E9\u200F"},
        // Carriage return and line feed stay together at the end of their line.
        {u"\u05D0\u05D1\r\n\u05D2\u05D3", u"\u05D1\u05D0\u200F\r\n\u05D3\u05D2"},
        // No right-to-left letter: untouched.
        {u"plain text", u"plain text"},
    };
    BidiEngine engine;
    Unshape(engine);
    for (const Case& c : cases) {
        std::u16string out;
        engine.DisplayForm(c.text, BidiDirection::Auto, out);
        EXPECT_EQ(UnicodeText::ToUtf8(out), UnicodeText::ToUtf8(c.expected)) << UnicodeText::ToUtf8(c.text);
    }
}

TEST(BidiEngineTest, ShapingJoinsArabicLettersIntoPresentationForms) {
    BidiEngine engine;  // shaping on, as shipped
    std::u16string out;
    // seen, lam, alef, meem: initial seen, the lam-alef ligature in its final form, isolated meem; the blank
    // the ligature leaves is taken out.
    engine.DisplayForm(u"\u0633\u0644\u0627\u0645", BidiDirection::Auto, out);
    EXPECT_EQ(out, std::u16string(u"\uFEE1\uFEFC\uFEB3\u200F"));
    // Latin and digits are left alone.
    engine.DisplayForm(u"ab 12", BidiDirection::Auto, out);
    EXPECT_EQ(out, u"ab 12");
}

TEST(BidiEngineTest, Utf8FormMatchesTheUtf16Form) {
    BidiEngine engine;
    const std::u16string text = u"\u0645\u0631\u062D\u0628\u0627 world 42 \U00010900";  // ends with a Phoenician letter
    std::u16string out;
    engine.DisplayForm(text, BidiDirection::Auto, out);
    EXPECT_EQ(engine.DisplayForm(UnicodeText::ToUtf8(text)), UnicodeText::ToUtf8(out));
    // The supplementary letter keeps its surrogate pair in order.
    EXPECT_EQ(UnicodeText::ToUtf16(UnicodeText::ToUtf8(out)), out);
}

TEST(BidiEngineTest, SettingsComeFromTheDataAndBadDataIsReported) {
    BidiEngine engine;
    std::string error;
    EXPECT_TRUE(engine.LoadData(R"({"mirroring": false, "arabicShaping": false, "preallocatedLength": 64})", error));
    EXPECT_FALSE(engine.settings().mirroring);
    EXPECT_EQ(engine.settings().preallocatedLength, 64);
    std::u16string out;
    engine.DisplayForm(u"\u05D0 (b)", BidiDirection::Auto, out);
    EXPECT_EQ(out, u")b( \u05D0\u200F");  // not mirrored: the brackets read backwards

    for (const char* bad : {"[1, 2]", R"({"mirroring": "yes"})", R"({"preallocatedRuns": -1})", "{"}) {
        BidiEngine other;
        error.clear();
        EXPECT_FALSE(other.LoadData(bad, error)) << bad;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(other.settings().mirroring) << "defaults stay";
    }
}

}  // namespace
}  // namespace Tessaril::Localization
