#pragma once
// UTF-8 / UTF-16 conversion and code point helpers for the localization module. Our text is UTF-8; ICU and the
// bidirectional engine work in UTF-16. Malformed input never fails: bad sequences become U+FFFD.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tessaril::Localization {

struct UnicodeText {
    static std::u16string ToUtf16(std::string_view utf8);
    static void ToUtf16(std::string_view utf8, std::u16string& out);
    static std::string ToUtf8(std::u16string_view utf16);
    static void ToUtf8(std::u16string_view utf16, std::string& out);

    // The code points of a UTF-8 text (U+FFFD for malformed bytes).
    static void CodePoints(std::string_view utf8, std::vector<char32_t>& out);
    // The code point starting at `index` (advanced past it); U+FFFD for a malformed sequence.
    static char32_t NextCodePoint(std::string_view utf8, std::size_t& index);
    static void AppendUtf8(std::string& out, char32_t codePoint);

    // Strong right-to-left letter: bidirectional class R or AL.
    static bool IsStrongRightToLeft(char32_t codePoint);
    // The first code point of the text is a strong right-to-left letter.
    static bool StartsWithStrongRightToLeft(std::string_view utf8);
    static bool StartsWithStrongRightToLeft(std::u16string_view utf16);
};

}  // namespace Tessaril::Localization
