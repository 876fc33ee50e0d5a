#pragma once
// Checks the characters of a phrase against a font, as the font support check needs: composite-format
// placeholders ("{0}") are skipped, a doubled brace ("{{", "}}") stands for one literal brace, which is checked.
// Braces that do not fit (a "{" or "}}" inside a placeholder, a "}" outside one) are reported and the scan goes on.
#include <cstdint>
#include <functional>
#include <string_view>

namespace Tessaril::Localization {

struct PhraseScanResult {
    bool supported = true;  // every checked character passed
    char32_t missing = 0;   // the first character that failed
    int braceProblems = 0;  // braces that did not fit (each logged)
};

class PhraseScanner {
public:
    using HasCharacter = std::function<bool(char32_t)>;

    // Logs "Incorrect curly brackets sequence in phrase '...'" for each misfit brace and, for a missing
    // character, "Unsupported character 'c' (code) in text "...""; stops at the first missing character.
    static PhraseScanResult Scan(std::string_view phrase, const HasCharacter& hasCharacter);

    // Characters every font counts as drawable: tab, line feed, carriage return, U+007F, U+00A0, U+2019.
    static bool IsAlwaysSupported(char32_t c);
};

}  // namespace Tessaril::Localization
