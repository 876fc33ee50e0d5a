/*
 * Walks a UTF-8 phrase once, code point by code point, and asks the caller's predicate about those
 * that would be drawn. A single flag tracks whether the scan is inside a placeholder, and brace
 * problems are counted without stopping it.
 */
#include "framework/localization/PhraseScanner.h"

#include <string>

#include "framework/core/Log.h"
#include "framework/localization/UnicodeText.h"

namespace Tessaril::Localization {

bool PhraseScanner::IsAlwaysSupported(char32_t c) {
    return c == U'\t' || c == U'\n' || c == U'\r' || c == 0x7F || c == 0xA0 || c == 0x2019;
}

PhraseScanResult PhraseScanner::Scan(std::string_view phrase, const HasCharacter& hasCharacter) {
    PhraseScanResult result;
    auto misfit = [&] {
        ++result.braceProblems;
        Log::WarningFormat("Incorrect curly brackets sequence in phrase '{0}'", phrase);
    };
    bool inPlaceholder = false;
    std::size_t i = 0;
    while (i < phrase.size()) {
        const char32_t c = UnicodeText::NextCodePoint(phrase, i);
        // The index already points past the brace, so this looks at the following byte. Comparing
        // one byte is enough, since braces are ASCII and never occur inside a multi-byte UTF-8
        // sequence. In "a{{b{0}" the checked characters are a, one {, and b.
        const bool doubled = (c == U'{' || c == U'}') && i < phrase.size() && phrase[i] == static_cast<char>(c);
        if (c == U'{') {
            if (doubled) {
                ++i;  // one literal brace, checked below
                if (inPlaceholder) misfit();
            } else {
                if (inPlaceholder) misfit();
                inPlaceholder = true;
                // The braces of a placeholder are not drawn, so they skip the font check.
                continue;
            }
        } else if (c == U'}') {
            if (doubled) {
                ++i;
                if (inPlaceholder) misfit();
            } else {
                if (!inPlaceholder) misfit();
                inPlaceholder = false;
                continue;
            }
        }
        if (inPlaceholder) continue;
        if (!IsAlwaysSupported(c) && !hasCharacter(c)) {
            std::string shown;
            UnicodeText::AppendUtf8(shown, c);
            Log::WarningFormat("Unsupported character '{0}' ({1}) in text \"{2}\"", shown, static_cast<uint32_t>(c),
                               phrase);
            result.supported = false;
            result.missing = c;
            // Returning here means braceProblems covers only the part before the missing
            // character.
            return result;
        }
    }
    return result;
}

}  // namespace Tessaril::Localization
