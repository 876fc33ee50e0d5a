// Font-support scanning of phrases: placeholders are skipped, doubled braces are checked once as one brace.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/localization/PhraseScanner.h"
#include "framework/localization/UnicodeText.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"

namespace Tessaril::Localization {
namespace {

TEST(PhraseScannerTest, ChecksTheCharactersAPhraseShows) {
    struct Case {
        const char* phrase;
        const char* missing;  // characters the font lacks
        const char* checked;  // characters the font is asked about, in order
        bool supported;
        int braceProblems;
    };
    const Case cases[] = {
        {"{0} coins {{x}}", "", " coins {x}", true, 0},         // placeholder skipped, each doubled brace checked once
        {"{0} coins {{x}}", "{", " coins {", false, 0},         // the literal brace is checked and may fail
        {"{\xE6\xBC\xA2} ok", "\xE6\xBC\xA2", " ok", true, 0},  // what a placeholder holds is not checked
        {"x\xE6\xBC\xA2y", "\xE6\xBC\xA2", "x\xE6\xBC\xA2", false, 0},  // stops at the first missing one
        {"a}b", "", "ab", true, 1},                                     // "}" outside a placeholder
        {"{0{1}c", "", "c", true, 1},                                   // "{" inside a placeholder
        {"{a}}b}c", "", "c", true, 1},                                  // "}}" inside a placeholder
        {"{a{{b}c", "", "c", true, 1},                                  // "{{" inside a placeholder
        {"\t\n\r\x7F\xC2\xA0\xE2\x80\x99", "\t\n\r\x7F\xC2\xA0\xE2\x80\x99", "", true, 0},  // always drawable
    };
    platform::EngineContext context;
    platform::Debug::SetPrintToStderr(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phrase);
        std::vector<char32_t> missing;
        UnicodeText::CodePoints(c.missing, missing);
        std::string checked;
        platform::LogCapture log;
        const PhraseScanResult result = PhraseScanner::Scan(c.phrase, [&](char32_t ch) {
            UnicodeText::AppendUtf8(checked, ch);
            return std::find(missing.begin(), missing.end(), ch) == missing.end();
        });
        EXPECT_EQ(checked, c.checked);
        EXPECT_EQ(result.supported, c.supported);
        EXPECT_EQ(result.braceProblems, c.braceProblems);
        EXPECT_EQ(log.Count(platform::LogType::Warning), c.braceProblems + (c.supported ? 0 : 1));
        if (c.braceProblems) {
            EXPECT_TRUE(log.Contains("Incorrect curly brackets sequence in phrase '" + std::string(c.phrase) + "'"));
        }
        if (!c.supported) {
            EXPECT_TRUE(log.Contains("Unsupported character '"));
        }
    }
}

}  // namespace
}  // namespace Tessaril::Localization
