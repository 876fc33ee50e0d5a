// Localized labels: paragraphs, greedy wrapping, fitting by wrapping and shrinking, parameters, letter case,
// replacement fonts, right-to-left display text and the label's life.
#include <cmath>
#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LocalizationTestSupport.h"
#include "framework/localization/Label.h"
#include "framework/localization/UnicodeText.h"
#include "platform/core/GameObject.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/RectTransform.h"

namespace Tessaril::Localization::test {
namespace {

using platform::Vector2;

// U+200F, the right-to-left mark, as UTF-8 bytes, for joining to expected label texts.
constexpr char kRlm[] = "\xE2\x80\x8F";

// Extends the small shared configuration with a right-to-left language and with Turkish. "city"
// has the same text in English and Turkish, so a difference in upper case can come from the
// culture alone.
nlohmann::json LabelNode() {
    nlohmann::json node = SmallNode();
    node["languages"].push_back({{"name", "Arabic"}, {"rightToLeft", true}, {"cultureInfoName", "ar-SA"}});
    node["languages"].push_back({{"name", "Turkish"}, {"cultureInfoName", "tr-TR"}});
    auto& t = node["languageTranslationsCollection"];
    t["english"]["city"] = "istanbul";
    t["turkish"] = {{"city", "istanbul"}, {"hello", "Merhaba"}};
    t["arabic"] = {{"hello", "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7"},                                  // مرحبا
                   {"two", "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 \xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85"}};  // سلام عليكم
    return node;
}

// Liberation Sans alone: it cannot draw Arabic.
platform::Font* LatinOnly() {
    // The font has to be defined in the library before Find can return it. A null result is left
    // for the caller to check.
    platform::FontDefinition d;
    d.name = "LatinOnly";
    d.files[0] = {"LiberationSans-Regular.ttf"};
    platform::FontLibrary::Current().Define(d);
    return platform::Font::Find("LatinOnly");
}

// Turns the text by code points, since turning the bytes would break multi-byte characters. For
// purely right-to-left words without shaping this is the display order the labels should show.
std::string Reversed(std::string_view utf8) {
    std::vector<char32_t> cps;
    UnicodeText::CodePoints(utf8, cps);
    std::string out;
    for (auto it = cps.rbegin(); it != cps.rend(); ++it) UnicodeText::AppendUtf8(out, *it);
    return out;
}

// Starts the framework in English with the configuration above before each test body runs; the
// tests then switch language or shut the framework down as they need.
class LabelTest : public LocalizationTest {
protected:
    LabelTest() {
        // The configuration, the bidi data and the device language have to be in place before
        // Start reads them.
        WriteConfig(LabelNode());
        WriteNbidi(R"({"arabicShaping": false})");  // plain reversal, so expected texts can be written by hand
        SetDevice("en-US");
        // An ASSERT cannot be used in a constructor, because it returns from the function, so this
        // reports the failure and goes on.
        EXPECT_TRUE(Start());
        font = &LocalizationService::DefaultFont();
    }

    // A label of that size, set up by `configure` before it first starts.
    Label& MakeLabel(Vector2 size, const std::function<void(Label&)>& configure = {}) {
        auto& go = platform::GameObject::Create("label");
        // Kept inactive while the components are added, so that the label first starts with its
        // size, font size and text already set.
        go.SetActive(false);
        go.AddComponent<platform::RectTransform>().SetSizeDelta(size);
        Label& label = go.AddComponent<Label>();
        label.defaultFontSize = 40;
        label.labelController.wrapMode = WrapMode::Allowed;
        // Runs after the defaults above, so a test can override them, the wrap mode for example.
        if (configure) configure(label);
        go.SetActive(true);
        return label;
    }

    // Metrics of the default font at 40 px, as the controller takes them.
    LabelMetrics Metrics(Vector2 size = {1000, 1000}) const {
        LabelMetrics m;
        m.font = font;
        m.fontSize = 40;
        m.spaceWidth = font->GetAdvance(U' ', 40);
        m.lineHeight = font->lineHeight() + 0.94873f;
        m.maximumWidth = size.x;
        m.maximumHeight = size.y;
        return m;
    }
    // The metrics give the line height at the font's own size. A height of 25 in a font of size 20
    // would come to 50 at 40 px.
    float LineHeightAt40() const { return m40().lineHeight / static_cast<float>(font->fontSize()) * 40.0f; }
    LabelMetrics m40() const { return Metrics(); }

    // Borrowed from the service once it has started; the fixture does not own it.
    platform::Font* font = nullptr;
};

TEST_F(LabelTest, ParagraphsSplitIntoLinesAndWords) {
    // The expected words are written in a small notation so that text, breaks and trailing spaces
    // can be compared in one list.
    struct Case {
        const char* text;
        std::vector<std::string> words;  // "|" for a line break; a trailing "+" marks appendSpace
        int lines;
    };
    // Runs of blanks give no empty words, and CR LF counts as one break. An empty text still has
    // one line, and a single line feed makes two. The Chinese words carry no trailing space,
    // except the last.
    const Case cases[] = {
        {"Hello world", {"Hello+", "world+"}, 1},
        {"  spaced   out  ", {"spaced+", "out+"}, 1},
        {"one\ntwo\r\nthree\rfour", {"one+", "|", "two+", "|", "three+", "|", "four+"}, 4},
        {"a\fb", {"a+", "b+"}, 1},
        // Full-width comma and ideographic full stop end a word and stay in it.
        {"\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C\xE3\x80\x82\xE5\x86\x8D",
         {"\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C", "\xE4\xB8\x96\xE7\x95\x8C\xE3\x80\x82", "\xE5\x86\x8D+"},
         1},
        {"", {}, 1},
        {"\n", {"|"}, 2},
    };
    LocalizedLabelController controller;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Paragraph p;
        controller.BuildParagraph(c.text, m40(), p);
        std::vector<std::string> words;
        int32_t longestWord = 0;
        for (const Word* w : p.words) {
            words.push_back(w->isNewLine ? "|" : w->rawLogicalString + (w->appendSpace ? "+" : ""));
            if (!w->isNewLine) {
                // The advance covers the word alone; the space after it is added when a line is
                // measured.
                EXPECT_EQ(w->advance, font->MeasureAdvance(w->rawLogicalString, 40));
                longestWord = std::max(longestWord, w->advance);
            }
        }
        EXPECT_EQ(words, c.words);
        EXPECT_EQ(p.lines, c.lines);
        EXPECT_EQ(p.longestWordLength, longestWord);
    }
}

TEST_F(LabelTest, LineLengthCountsASpaceBetweenWordsAndTagsAreNotMeasured) {
    LocalizedLabelController controller;
    Paragraph p;
    LabelMetrics m = m40();
    controller.BuildParagraph("ab cd\nlonger line here", m, p);
    const int32_t s = m.spaceWidth;
    // Three words have two gaps between them, so the space is counted twice and not after the last
    // word, although that word is marked appendSpace too.
    const int32_t second = font->MeasureAdvance("longer", 40) + font->MeasureAdvance("line", 40) +
                           font->MeasureAdvance("here", 40) + 2 * s;
    EXPECT_EQ(p.longestLineLength, second);

    m.richText = true;
    controller.BuildParagraph("<b>Bold</b> <color=#ff0000>red</color> <size=20>x</size>", m, p);
    // Stops the test here if the count is wrong, because the next checks index the words directly.
    ASSERT_EQ(p.words.size(), 3u);
    // The tags stay in the text of the word, and just its advance leaves them out.
    EXPECT_EQ(p.words[0]->rawLogicalString, "<b>Bold</b>");
    EXPECT_EQ(p.words[0]->advance, font->MeasureAdvance("Bold", 40));
    EXPECT_EQ(p.words[1]->advance, font->MeasureAdvance("red", 40));
    EXPECT_EQ(p.words[2]->advance, font->MeasureAdvance("x", 40));
    // Tags with a name and a value such as 1 or "#AA" are taken out. Tags without a name stay as
    // text, and so does one whose value is z.
    EXPECT_EQ(LocalizedLabelController::StripRichTextTags("<a=1>x<b=\"#AA\">y</> <=1> <c=z>"), "xy</> <=1> <c=z>");
}

TEST(WrapTest, GreedyWrapBreaksBeforeTheWordThatWouldPassTheTarget) {
    // Words of 30, 40 and 50 units, a space of 5.
    Word a{"a", true, 30, false, 10, true}, b{"b", true, 40, false, 10, true}, c{"c", true, 50, false, 10, true};
    // glued asks for no space after it, and blank is whitespace that must not reach the output.
    Word glued{"g", true, 20, false, 10, false}, blank{"\t", false, 0, false, 0, true};
    struct Case {
        std::vector<const Word*> words;
        int32_t target;
        std::string lines;  // words, "|" for breaks
        int32_t count;
        int32_t longest;
    };
    // With a target of 80, a and b take 30 + 5 + 40 = 75, and c would bring the line to 130, so it
    // goes to the next. At 74 even b no longer fits. A line that is exactly as long as the target
    // stays whole: 20 + 30 = 50 in the fifth row. No words give no lines.
    const Case cases[] = {
        {{&a, &b, &c}, 200, "abc", 1, 30 + 5 + 40 + 5 + 50},
        {{&a, &b, &c}, 80, "ab|c", 2, 75},
        {{&a, &b, &c}, 74, "a|b|c", 3, 50},
        {{&a, &Word::NewLine, &b, &c}, 200, "a|bc", 2, 95},
        {{&glued, &a, &blank, &b}, 50, "ga|b", 2, 50},  // no gap after a word without a space; blanks dropped
        {{}, 10, "", 0, 0},
    };
    for (const Case& k : cases) {
        Paragraph source;
        source.words = k.words;
        Paragraph out;
        LocalizedLabelController::WrapToTarget(source, k.target, 5, out);
        std::string lines;
        for (const Word* w : out.words) lines += w->isNewLine ? "|" : w->rawLogicalString;
        EXPECT_EQ(lines, k.lines) << k.target;
        EXPECT_EQ(out.lines, k.count) << k.target;
        EXPECT_EQ(out.longestLineLength, k.longest) << k.target;
    }
}

// Wrapping is worth it when it allows larger text. The cases set the scale of one line against
// that of two lines in the same box.
TEST_F(LabelTest, TwoWordTextWrapsOnlyWhenTwoLinesGetALargerScale) {
    const int32_t a1 = font->MeasureAdvance("Hello", 40), a2 = font->MeasureAdvance("World", 40);
    const float oneLine = static_cast<float>(a1 + m40().spaceWidth + a2);
    const float h = LineHeightAt40();
    struct Case {
        const char* what;
        WrapMode mode;
        Vector2 size;
        const char* shown;
        float scale;  // expected, from the one-line layout (0: unscaled)
    };
    // Both boxes are 0.8 of the one-line width. In the tall one two lines have room for four, so
    // nothing shrinks. In the flat one two lines would need a scale of 1.2 / 2 = 0.6, less than
    // the 0.8 of a single line, so the text stays on one.
    const Vector2 tall{0.8f * oneLine, 4.0f * h}, flat{0.8f * oneLine, 1.2f * h};
    const Case cases[] = {
        {"tall box: two lines fit at full size", WrapMode::Allowed, tall, "Hello\nWorld", 0},
        {"flat box: two lines would be smaller", WrapMode::Allowed, flat, "Hello World", flat.x / oneLine},
        {"wrapping not allowed", WrapMode::NotAllowed, tall, "Hello World", tall.x / oneLine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Label& label = MakeLabel(c.size, [&](Label& l) {
            l.labelController.wrapMode = c.mode;
            l.SetTextDirectly("Hello World");
        });
        EXPECT_EQ(label.text(), c.shown);
        // The smaller of the height and width scales decides, and the size is rounded down. For
        // the flat box that is the smaller of 1.2 and 0.8, a size of about 32.
        const int expectedSize =
            c.scale > 0 ? static_cast<int>(std::floor(40.0f * std::min(c.size.y / h, c.scale))) : 40;
        EXPECT_EQ(label.fontSize(), expectedSize);
        // Each case gets a new label, and the old one is destroyed at once so that it does not
        // stay in the scene.
        platform::DestroyImmediate(&label.gameObject());
    }
}

TEST_F(LabelTest, ALongTextIsWrappedAndShrunkToFitItsBox) {
    std::string text;
    // Long and short words are mixed so that lines of unequal length come out and the wrap has a
    // choice to make.
    for (int i = 0; i < 40; ++i) text += (i ? " " : "") + std::string(i % 3 ? "word" : "longerword");
    // The limit is checked for 3 only; with 0 the number of lines is left open.
    for (int maxLines : {0, 3}) {
        SCOPED_TRACE(maxLines);
        Label& label = MakeLabel({300, 150}, [&](Label& l) {
            l.labelController.maxWrapLines = maxLines;
            l.SetTextDirectly(text);
        });
        const std::string& shown = label.text();
        const auto lines = 1 + std::count(shown.begin(), shown.end(), '\n');
        EXPECT_GT(lines, 1);
        if (maxLines > 0) {
            EXPECT_LE(lines, maxLines);
        }
        EXPECT_LT(label.fontSize(), 40);
        // The laid-out text, at the applied size, fits the box.
        const float scale = static_cast<float>(label.fontSize()) / 40.0f;
        // The preferred sizes are measured at the default size of 40, so they have to be scaled by
        // the applied size before they are compared with the box.
        EXPECT_LE(label.labelController.PreferredWidth * scale, 300.0f);
        EXPECT_LE(label.labelController.PreferredHeight * scale, 150.0f);
        platform::DestroyImmediate(&label.gameObject());
    }
}

TEST_F(LabelTest, KeysFollowTheLanguageAndParametersFillThem) {
    Label& label = MakeLabel({2000, 200}, [](Label& l) { l.SetText("coins", "5"); });
    EXPECT_EQ(label.text(), "5 coins");
    // The label is not touched here: it has to hear of the change itself and fill the German text
    // with the parameter it already holds.
    Service().SetActiveLanguage("German");
    EXPECT_EQ(label.text(), "5 Münzen");
    label.SetParameter(0, "7");
    EXPECT_EQ(label.text(), "7 Münzen");

    platform::LogCapture log;
    label.SetText("pair", "x");  // two placeholders, one parameter
    EXPECT_TRUE(log.Contains(platform::LogType::Error,
                             "Incorrect parameters count (1) in label using translated string key \"pair\""));
    // When the counts do not agree the translation is shown with its placeholders unfilled.
    EXPECT_EQ(label.text(), "{0} und {1}");
}

TEST_F(LabelTest, ParametersOverwriteFromTheStartAndPadToAnIndex) {
    Label& label = MakeLabel({2000, 200}, [](Label& l) { l.SetTextDirectly("{0}{1}{2}", "a", "b", "c"); });
    EXPECT_EQ(label.text(), "abc");
    // A shorter list replaces the leading entries and leaves the rest, so b and c survive.
    label.SetParameters(std::vector<std::string>{"x"});
    EXPECT_THAT(label.Parameters(), ::testing::ElementsAre("x", "b", "c"));
    // Index 3 did not exist and is filled with an empty string. The text has no placeholder for
    // the two new entries, so it stays as it was, without an error on the count.
    label.SetParameter(4, "z");
    EXPECT_THAT(label.Parameters(), ::testing::ElementsAre("x", "b", "c", "", "z"));
    EXPECT_EQ(label.text(), "xbc");
    EXPECT_THROW(label.SetParameter(-1, "no"), std::out_of_range);
    platform::LogCapture log;
    // The cast selects the overload for a C string; a null key has to end in a warning and not in
    // a read through the pointer.
    label.SetText(static_cast<const char*>(nullptr));
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "Setting null reference as a key."));
}

TEST_F(LabelTest, LetterCaseFollowsTheActiveLanguagesCulture) {
    Label& label = MakeLabel({2000, 200}, [](Label& l) {
        l.labelController.caseFormat = TextCaseFormat::UpperCase;
        l.SetText("city");
    });
    EXPECT_EQ(label.text(), "ISTANBUL");
    Service().SetActiveLanguage("Turkish");
    // Turkish keeps the dot when i is raised, where English gives a plain I.
    EXPECT_EQ(label.text(), "\xC4\xB0STANBUL");  // dotted capital I
}

TEST_F(LabelTest, AFontThatCannotDrawTheLanguageIsReplacedByTheDefaultFont) {
    platform::Font* latin = LatinOnly();
    ASSERT_NE(latin, nullptr);
    // The font is set before the first start, so the label takes it as its own and can return to
    // it later.
    Label& label = MakeLabel({2000, 200}, [&](Label& l) {
        l.SetFont(latin);
        l.SetText("hello");
    });
    int fontChanges = 0;
    // Subscribed after the label has started, so the count of 2 below covers just the change to
    // the default font and the change back.
    platform::Subscription s = label.FontChanged.Add([&] { ++fontChanges; });
    EXPECT_EQ(label.font(), latin);
    EXPECT_FALSE(label.labelController.UsingReplacementFont);

    Service().SetActiveLanguage("Arabic");
    EXPECT_EQ(label.font(), &LocalizationService::DefaultFont());
    EXPECT_TRUE(label.labelController.UsingReplacementFont);
    Service().SetActiveLanguage("English");
    EXPECT_EQ(label.font(), latin);
    EXPECT_FALSE(label.labelController.UsingReplacementFont);
    EXPECT_EQ(fontChanges, 2);

    // Literal text is checked character by character.
    platform::LogCapture log;
    // U+0628, an Arabic letter, while English is active: here the text itself brings the
    // replacement, not the language.
    label.SetTextDirectly("\xD8\xA8");
    EXPECT_EQ(label.font(), &LocalizationService::DefaultFont());
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "Unsupported character"));
}

TEST_F(LabelTest, ArabicIsShownWithAMarkOnEveryLineInDisplayOrder) {
    Service().SetActiveLanguage("Arabic");
    const std::string w1 = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85", w2 = "\xD8\xB9\xD9\x84\xD9\x8A\xD9\x83\xD9\x85";
    // The words are measured in display order, as they will be drawn. The wider one plus 20 leaves
    // room for either word alone but not for both on a line.
    const int32_t width = std::max(font->MeasureAdvance(Reversed(w1), 40), font->MeasureAdvance(Reversed(w2), 40));
    // Narrow and tall: the two words go on two lines; wide: one line.
    Label& wrapped = MakeLabel({static_cast<float>(width) + 20, 400}, [](Label& l) { l.SetText("two"); });
    // Lines are broken in logical order and then turned one by one, so the first word stays on the
    // first line. The mark that leads each line logically ends up at its right end.
    EXPECT_EQ(wrapped.text(), Reversed(w1) + kRlm + "\n" + Reversed(w2) + kRlm);
    Label& single = MakeLabel({2000, 400}, [](Label& l) { l.SetText("two"); });
    // On a single line the whole text is turned, so the second word comes first, and there is one
    // mark.
    EXPECT_EQ(single.text(), Reversed(w2) + " " + Reversed(w1) + kRlm);
}

TEST_F(LabelTest, LabelWaitsForTheFrameworkAndFollowsItsRectangle) {
    // Without the framework the label can still be created: it stays dirty and empty, but its
    // overflow modes are already set.
    Core::ShutDown(true);
    Label& label = MakeLabel({2000, 200}, [](Label& l) { l.SetText("hello"); });
    EXPECT_TRUE(label.labelController.isDirty);
    EXPECT_EQ(label.text(), "");
    EXPECT_EQ(label.horizontalOverflow(), platform::HorizontalWrapMode::Overflow);
    EXPECT_EQ(label.verticalOverflow(), platform::VerticalWrapMode::Overflow);

    ASSERT_TRUE(Start());
    label.SetEnabled(false);
    label.SetEnabled(true);  // activation retries the update
    EXPECT_FALSE(label.labelController.isDirty);
    EXPECT_EQ(label.text(), "Hello");
    EXPECT_EQ(label.fontSize(), 40);

    // A smaller rectangle: the next layout pass shrinks the text.
    label.gameObject().GetComponent<platform::RectTransform>()->SetSizeDelta({40, 200});
    label.GetLayout();
    EXPECT_EQ(label.size.x, 40.0f);
    EXPECT_LT(label.fontSize(), 40);

    // Confirms that the label was registered, as otherwise the language change after its
    // destruction would prove nothing.
    EXPECT_TRUE(label.labelController.RegisteredInLocalizationService);
    platform::DestroyImmediate(&label.gameObject());
    Service().SetActiveLanguage("German");  // the destroyed label is no longer told
}

TEST_F(LabelTest, ALabelWithoutAFontSaysSo) {
    platform::LogCapture log;
    Label& label = MakeLabel({100, 100}, [](Label& l) {
        // The qualified call goes to the base class and passes by the SetFont of Label. The object
        // is named here as well, before the label starts, because the error message quotes the
        // name.
        l.platform::Text::SetFont(nullptr);
        l.gameObject().SetName("Title");
    });
    EXPECT_TRUE(log.Contains(platform::LogType::Error,
                             "Font is missing on label \"Title\"! Please set default font in the inspector."));
    // The update was not completed, so the label must not count as up to date.
    EXPECT_TRUE(label.labelController.isDirty);
}

TEST_F(LabelTest, ContentReadsAndWritesNumbers) {
    Label& label = MakeLabel({2000, 200});
    struct IntCase {
        const char* text;
        int32_t value;
    };
    // Blanks around the number and a plus sign are accepted. A fraction is not cut to 4 but gives
    // 0, as do text, an empty label and a value beyond 32 bits.
    for (const IntCase& c : {IntCase{"42", 42}, IntCase{" -7 ", -7}, IntCase{"+3", 3}, IntCase{"4.5", 0},
                             IntCase{"abc", 0}, IntCase{"", 0}, IntCase{"99999999999", 0}}) {
        label.SetTextContent(c.text);
        EXPECT_EQ(label.GetIntContent(), c.value) << c.text;
    }
    struct FloatCase {
        const char* text;
        float value;
    };
    // Commas between thousands, exponents and a missing leading zero are read. "1.5.2" gives 0 and
    // not the 1.5 at its start, so the whole text has to be a number.
    for (const FloatCase& c : {FloatCase{"1,234.5", 1234.5f}, FloatCase{"-2e3", -2000.0f}, FloatCase{" .25 ", 0.25f},
                               FloatCase{"x", 0.0f}, FloatCase{"1.5.2", 0.0f}}) {
        label.SetTextContent(c.text);
        EXPECT_FLOAT_EQ(label.GetFloatContent(), c.value) << c.text;
    }
    label.SetFloatContent(1.5f);
    // Written in short form, without trailing zeros.
    EXPECT_EQ(label.GetTextContent(), "1.5");
    label.SetIntContent(-12);
    EXPECT_EQ(label.GetTextContent(), "-12");
}

}  // namespace
}  // namespace Tessaril::Localization::test
