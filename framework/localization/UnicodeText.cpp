/*
 * Converts text between UTF-8 and UTF-16 one code point at a time and classifies code points by
 * writing direction. The overloads that return a string forward to the ones that fill a caller's
 * buffer, which clear it first and so can reuse its capacity. ICU's macros do the decoding, while
 * AppendUtf8 does the UTF-8 encoding by hand and is also the last step of ToUtf8.
 */
#include "framework/localization/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace Tessaril::Localization {

std::u16string UnicodeText::ToUtf16(std::string_view utf8) {
    std::u16string out;
    ToUtf16(utf8, out);
    return out;
}

void UnicodeText::ToUtf16(std::string_view utf8, std::u16string& out) {
    out.clear();
    // UTF-16 needs at most one unit per UTF-8 byte (one byte gives one unit, four bytes give two),
    // so the loop stays within this reservation.
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    const int32_t length = static_cast<int32_t>(utf8.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U8_NEXT_OR_FFFD(s, i, length, c);
        if (U_IS_BMP(c)) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // Code points above U+FFFF need a surrogate pair: U+1F600 becomes D83D DE00.
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
}

std::string UnicodeText::ToUtf8(std::u16string_view utf16) {
    std::string out;
    ToUtf8(utf16, out);
    return out;
}

void UnicodeText::ToUtf8(std::u16string_view utf16, std::string& out) {
    out.clear();
    // Two bytes per unit is an estimate; U+0800 and above in the BMP take three, so the string may
    // still grow.
    out.reserve(utf16.size() * 2);
    const auto* s = reinterpret_cast<const UChar*>(utf16.data());
    const int32_t length = static_cast<int32_t>(utf16.size());
    int32_t i = 0;
    while (i < length) {
        UChar32 c;
        U16_NEXT_OR_FFFD(s, i, length, c);
        AppendUtf8(out, static_cast<char32_t>(c));
    }
}

void UnicodeText::CodePoints(std::string_view utf8, std::vector<char32_t>& out) {
    out.clear();
    std::size_t i = 0;
    while (i < utf8.size()) out.push_back(NextCodePoint(utf8, i));
}

// The index must be below the text's size, since the macro reads a byte before it compares with
// the length. Each call moves the index by at least one byte, so loops over malformed text still
// end.
char32_t UnicodeText::NextCodePoint(std::string_view utf8, std::size_t& index) {
    const auto* s = reinterpret_cast<const uint8_t*>(utf8.data());
    int32_t i = static_cast<int32_t>(index);
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, static_cast<int32_t>(utf8.size()), c);
    index = static_cast<std::size_t>(i);
    return static_cast<char32_t>(c);
}

void UnicodeText::AppendUtf8(std::string& out, char32_t codePoint) {
    // Surrogates and values past U+10FFFF have no valid UTF-8 form.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) codePoint = 0xFFFD;
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        // U+20AC gives E2 82 AC: the top four bits go in the lead byte, then six bits in each
        // continuation byte.
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

bool UnicodeText::IsStrongRightToLeft(char32_t codePoint) {
    const UCharDirection d = u_charDirection(static_cast<UChar32>(codePoint));
    // Arabic-Indic digits have a class of their own and give false here.
    return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
}

bool UnicodeText::StartsWithStrongRightToLeft(std::string_view utf8) {
    // Keeps NextCodePoint from reading past an empty text.
    if (utf8.empty()) return false;
    std::size_t i = 0;
    // Nothing is skipped, so a Hebrew word after a space or a digit gives false.
    return IsStrongRightToLeft(NextCodePoint(utf8, i));
}

bool UnicodeText::StartsWithStrongRightToLeft(std::u16string_view utf16) {
    if (utf16.empty()) return false;
    const auto* s = reinterpret_cast<const UChar*>(utf16.data());
    int32_t i = 0;
    UChar32 c;
    U16_NEXT_OR_FFFD(s, i, static_cast<int32_t>(utf16.size()), c);
    return IsStrongRightToLeft(static_cast<char32_t>(c));
}

}  // namespace Tessaril::Localization
