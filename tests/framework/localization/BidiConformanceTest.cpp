// Every case of the Unicode conformance file BidiCharacterTest.txt through the display-form pipeline.
#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <unicode/ubidi.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/localization/BidiAlgorithm.h"
#include "framework/localization/BidiEngine.h"
#include "framework/localization/UnicodeText.h"
#include "platform/app/Resources.h"
#include "platform/core/EngineContext.h"

namespace Tessaril::Localization {
namespace {

// The test asserts that this file opens, so a machine without it gets a failure rather than a
// skipped test.
constexpr const char* kConformanceFile = "/usr/share/unicode/BidiCharacterTest.txt";

// One data line of the file. levels has one entry per code point, while order is shorter when
// characters are removed, so levels may be indexed by code point and order may not.
struct Case {
    int line = 0;
    std::vector<char32_t> codePoints;
    // Cast unchanged to BidiDirection in the test, so the numeric values of that enum have to
    // agree with the second field of the file.
    int direction = 0;
    std::vector<int> levels;  // -1 for characters removed by rule X9
    std::vector<int> order;   // visual order of the code points that were not removed
};

// Empty parts in the middle are kept, but a separator at the very end adds none: "a;;b" gives
// three parts, "a;b;" gives two. An empty string gives no parts.
std::vector<std::string> Split(const std::string& s, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, separator)) parts.push_back(part);
    return parts;
}

// Appends to the vectors of out without clearing them, so the caller must pass a fresh Case. The
// third field is not read. A false result means the wrong number of fields or of levels; a token
// that is no number makes stoul or stoi throw instead.
bool Parse(const std::string& text, int line, Case& out) {
    std::vector<std::string> fields = Split(text, ';');
    if (fields.size() != 5) return false;
    out.line = line;
    std::istringstream cps(fields[0]);
    // Code points are written in hexadecimal without a prefix, so "05D0" becomes 0x05D0.
    for (std::string cp; cps >> cp;) out.codePoints.push_back(static_cast<char32_t>(std::stoul(cp, nullptr, 16)));
    out.direction = std::stoi(fields[1]);
    std::istringstream levels(fields[3]);
    for (std::string level; levels >> level;) out.levels.push_back(level == "x" ? -1 : std::stoi(level));
    std::istringstream order(fields[4]);
    for (int index; order >> index;) out.order.push_back(index);
    // One level per code point is what lets the test look up levels by code point index without a
    // range check.
    return out.levels.size() == out.codePoints.size();
}

std::string Describe(const Case& c, const std::vector<int>& actual) {
    std::string s = "line " + std::to_string(c.line) + ": expected";
    for (int i : c.order) s += " " + std::to_string(i);
    s += ", got";
    for (int i : actual) s += " " + std::to_string(i);
    return s;
}

// Each case is encoded as UTF-16, sent through DisplayForm, and read back through the index map
// into code point indices that can be compared with the order in the file. One engine serves the
// whole run, so state left over from one case would show up in a later one.
TEST(BidiConformanceTest, EveryCaseOfTheConformanceFileGivesTheExpectedVisualOrder) {
    platform::EngineContext ctx;
    std::ifstream file(kConformanceFile);
    ASSERT_TRUE(file) << kConformanceFile << " is missing (Debian package unicode-data)";

    BidiEngine engine;
    std::optional<std::string> data = platform::Resources::LoadText("Localization/nbidi");
    ASSERT_TRUE(data) << "the shipped nbidi resource is missing";
    std::string error;
    ASSERT_TRUE(engine.LoadData(*data, error)) << error;
    // Shaping swaps letters for presentation forms and is no part of the algorithm; everything else is as shipped.
    BidiSettings settings = engine.settings();
    settings.arabicShaping = false;
    // The loaded settings are copied, changed in one field and put back, so the other values stay
    // those of the resource.
    engine.SetSettings(settings);
    engine.Preallocate();

    int total = 0, passed = 0, lineNumber = 0;
    std::vector<std::string> failures;
    std::u16string input, visual;
    // unitToCodePoint leads from a UTF-16 unit of the input to its index in the case. For U+05D0
    // followed by U+10900 it holds 0, 1, -1.
    std::vector<int32_t> map, unitToCodePoint, actual;
    for (std::string line; std::getline(file, line);) {
        // Counted before comments and blank lines are skipped, so the number in a failure message
        // is the real line in the file.
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        Case c;
        ASSERT_TRUE(Parse(line, lineNumber, c)) << "cannot read line " << lineNumber;
        ++total;

        input.clear();
        unitToCodePoint.clear();
        for (std::size_t i = 0; i < c.codePoints.size(); ++i) {
            const UChar32 cp = static_cast<UChar32>(c.codePoints[i]);
            if (U_IS_BMP(cp)) {
                input.push_back(static_cast<char16_t>(cp));
                unitToCodePoint.push_back(static_cast<int32_t>(i));
            } else {
                input.push_back(static_cast<char16_t>(U16_LEAD(cp)));
                input.push_back(static_cast<char16_t>(U16_TRAIL(cp)));
                unitToCodePoint.push_back(static_cast<int32_t>(i));
                unitToCodePoint.push_back(-1);  // the trailing half is not a code point of its own
            }
        }
        // The engine puts a mark in front of text that starts with a strong right-to-left letter.
        // That shifts the indices in map by one, which the loop below has to undo.
        const bool marked = UnicodeText::StartsWithStrongRightToLeft(input);
        engine.DisplayForm(input, static_cast<BidiDirection>(c.direction), visual, &map);

        // Read the output back as code points: the added mark and the characters the algorithm removes (X9) are
        // left out, as the file does; each shown character must be the original, mirrored at odd levels.
        actual.clear();
        // The map must have one entry per output unit; if the sizes differ the loop is not entered
        // and the case fails.
        bool charactersMatch = visual.size() == map.size();
        for (std::size_t k = 0; k < visual.size() && charactersMatch;) {
            UChar32 shown;
            std::size_t next = k;
            U16_NEXT(visual.data(), next, visual.size(), shown);
            // Taken at k, before it moves on, so a surrogate pair is looked up by its first unit.
            int32_t logical = map[k];
            k = next;
            if (marked) {
                // With a mark added, index 0 is the mark itself and index 3 stands for unit 2 of
                // the input.
                if (logical == 0) continue;
                --logical;
            }
            const int32_t cp = unitToCodePoint[static_cast<std::size_t>(logical)];
            if (cp < 0 || c.levels[static_cast<std::size_t>(cp)] < 0) continue;
            const UChar32 original = static_cast<UChar32>(c.codePoints[static_cast<std::size_t>(cp)]);
            // An opening bracket at level 1 has to appear as a closing one. u_charMirror returns a
            // character without a mirror image unchanged, so letters pass through the same test.
            const UChar32 expected = c.levels[static_cast<std::size_t>(cp)] % 2 ? u_charMirror(original) : original;
            charactersMatch = shown == expected;
            actual.push_back(cp);
        }
        if (charactersMatch && actual == std::vector<int32_t>(c.order.begin(), c.order.end())) {
            ++passed;
        } else if (failures.size() < 10) {
            // Ten descriptions are enough to read; later failures still count through the
            // comparison of passed with total.
            failures.push_back(Describe(c, actual) + (charactersMatch ? "" : " (characters differ)"));
        }
    }
    std::printf("[ conformance ] BidiCharacterTest.txt: %d of %d cases give the expected visual order\n", passed,
                total);
    for (const std::string& f : failures) ADD_FAILURE() << f;
    // Without a lower bound an empty or truncated file would pass, since zero of zero cases also
    // match.
    EXPECT_GT(total, 90000);
    EXPECT_EQ(passed, total);
}

// The class-sequence file checks the level resolution on its own: one representative character per class (no
// brackets), levels and order for every paragraph direction its bit set names.
TEST(BidiConformanceTest, EveryCaseOfTheClassSequenceFileGivesTheExpectedLevelsAndOrder) {
    std::ifstream file("/usr/share/unicode/BidiTest.txt");
    ASSERT_TRUE(file) << "/usr/share/unicode/BidiTest.txt is missing (Debian package unicode-data)";
    // Looked up with at(), so a class name that is not in this table throws instead of being
    // passed over.
    const std::map<std::string, int32_t> representative = {
        {"L", 0x0061},   {"R", 0x05D0},   {"AL", 0x0627},  {"EN", 0x0031},  {"ES", 0x002B},  {"ET", 0x0024},
        {"AN", 0x0660},  {"CS", 0x002C},  {"NSM", 0x0300}, {"BN", 0x00AD},  {"B", 0x2029},   {"S", 0x0009},
        {"WS", 0x0020},  {"ON", 0x0021},  {"LRE", 0x202A}, {"LRO", 0x202D}, {"RLE", 0x202B}, {"RLO", 0x202E},
        {"PDF", 0x202C}, {"LRI", 0x2066}, {"RLI", 0x2067}, {"FSI", 0x2068}, {"PDI", 0x2069}};
    BidiAlgorithm algorithm;
    // Set by the @ lines and kept until the next one of the same kind, so one pair of expectations
    // serves the data lines that follow it.
    std::vector<int> expectedLevels, expectedOrder;
    std::vector<int32_t> text, order;
    std::vector<uint8_t> levels;
    int total = 0, passed = 0, lineNumber = 0;
    std::vector<std::string> failures;
    for (std::string line; std::getline(file, line);) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("@Levels:", 0) == 0) {
            expectedLevels.clear();
            // "@Levels:" is 8 characters long, "@Reorder:" below is 9; the rest of the line is the
            // list.
            std::istringstream in(line.substr(8));
            for (std::string l; in >> l;) expectedLevels.push_back(l == "x" ? -1 : std::stoi(l));
            continue;
        }
        if (line.rfind("@Reorder:", 0) == 0) {
            expectedOrder.clear();
            std::istringstream in(line.substr(9));
            for (int i; in >> i;) expectedOrder.push_back(i);
            continue;
        }
        // Has to come after the two known headers, which would otherwise be skipped as well.
        if (line[0] == '@') continue;
        const std::vector<std::string> fields = Split(line, ';');
        ASSERT_EQ(fields.size(), 2u) << "cannot read line " << lineNumber;
        text.clear();
        std::istringstream classes(fields[0]);
        for (std::string c; classes >> c;) text.push_back(representative.at(c));
        // Bit 0 asks for Auto, bit 1 for left to right, bit 2 for right to left. A value of 5
        // therefore runs the line twice, with Auto and with right to left.
        const int bits = std::stoi(fields[1], nullptr, 16);
        for (int d = 0; d < 3; ++d) {
            if (!(bits & (1 << d))) continue;
            ++total;
            const BidiDirection direction = d == 0   ? BidiDirection::Auto
                                            : d == 1 ? BidiDirection::LeftToRight
                                                     : BidiDirection::RightToLeft;
            algorithm.Resolve(text.data(), static_cast<int32_t>(text.size()), direction, levels);
            // The sizes are compared first because the loop reads expectedLevels by the index of
            // levels.
            bool ok = levels.size() == expectedLevels.size();
            // A negative expected level belongs to a removed character, whose resolved level may
            // be anything.
            for (std::size_t i = 0; ok && i < levels.size(); ++i)
                ok = expectedLevels[i] < 0 || expectedLevels[i] == levels[i];
            order.resize(text.size());
            // ICU does the reordering, so a wrong order points to the levels. It writes the
            // logical index for each visual position: levels 0 1 1 give 0 2 1.
            ubidi_reorderVisual(levels.data(), static_cast<int32_t>(levels.size()), order.data());
            std::vector<int> shown;
            // Removed characters still take part in the reordering and are dropped afterwards, as
            // the expected order leaves them out.
            for (int32_t i : order)
                if (expectedLevels[static_cast<std::size_t>(i)] >= 0) shown.push_back(i);
            ok = ok && shown == expectedOrder;
            if (ok) {
                ++passed;
            } else if (failures.size() < 10) {
                failures.push_back("line " + std::to_string(lineNumber) + " direction " + std::to_string(d));
            }
        }
    }
    std::printf("[ conformance ] BidiTest.txt: %d of %d cases give the expected levels and order\n", passed, total);
    for (const std::string& f : failures) ADD_FAILURE() << f;
    EXPECT_GT(total, 700000);
    EXPECT_EQ(passed, total);
}

}  // namespace
}  // namespace Tessaril::Localization
