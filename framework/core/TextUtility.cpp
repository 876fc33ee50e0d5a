/*
 * Changes letter case and detects right-to-left characters in UTF-8 text. The case methods convert
 * to ICU's UTF-16 strings, work there and convert back; ToCase picks the method from the format,
 * and overloads without a culture pass on ICU's default locale. The right-to-left checks decode
 * the UTF-8 bytes directly, so they can tell malformed input from real characters. Nothing is kept
 * between calls.
 */
#include "framework/core/TextUtility.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <stdexcept>

#include <fmt/format.h>

#include "framework/core/Exceptions.h"

namespace Tessaril {

namespace {

icu::UnicodeString FromUtf8(std::string_view text) {
    // ICU puts U+FFFD in place of malformed sequences, so bad input does not fail here but comes
    // back altered.
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string ToUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Hebrew letters have class R and Arabic letters have class AL, so both are tested. Arabic-Indic
// digits have a class of their own and do not count.
bool IsRightToLeft(UChar32 c) {
    UCharDirection d = u_charDirection(c);
    return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC;
}

// True for an empty string too. The index moves by one or two UTF-16 units, so surrogate pairs are
// read whole.
bool IsBlank(const icu::UnicodeString& s) {
    for (int32_t i = 0; i < s.length();) {
        UChar32 c = s.char32At(i);
        if (!u_isUWhiteSpace(c)) return false;
        i += U16_LENGTH(c);
    }
    return true;
}

icu::UnicodeString Trim(const icu::UnicodeString& s) {
    int32_t start = 0, end = s.length();
    while (start < end && u_isUWhiteSpace(s.char32At(start))) start += U16_LENGTH(s.char32At(start));
    while (end > start) {
        // Steps back one whole code point, which may be two units, so the end never falls inside a
        // surrogate pair.
        int32_t last = s.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(s.char32At(last))) break;
        end = last;
    }
    return icu::UnicodeString(s, start, end - start);
}

// The first non-blank character in upper case, everything after it in lower case; leading blanks kept.
icu::UnicodeString SentencePiece(const icu::UnicodeString& piece, const icu::Locale& culture) {
    // For " hELLO wORLD", i stops at 1, first is "h" and rest is "ELLO wORLD", which gives " Hello
    // world".
    int32_t i = 0;
    while (i < piece.length() && u_isUWhiteSpace(piece.char32At(i))) i += U16_LENGTH(piece.char32At(i));
    if (i >= piece.length()) return piece;
    int32_t next = piece.moveIndex32(i, 1);
    icu::UnicodeString first(piece, i, next - i), rest(piece, next);
    icu::UnicodeString result(piece, 0, i);
    // Upper-casing can lengthen the text ("ß" becomes "SS"), so the result is built up instead of
    // edited in place.
    result += first.toUpper(culture);
    result += rest.toLower(culture);
    return result;
}

}  // namespace

std::string TextUtility::ToCase(std::string_view item, TextCaseFormat format) {
    return ToCase(item, format, icu::Locale::getDefault());
}

std::string TextUtility::ToCase(std::string_view item, TextCaseFormat format, const icu::Locale& culture) {
    switch (format) {
        case TextCaseFormat::UpperCase:
            // The culture matters: "i" becomes "İ" under Turkish rules and "I" under English ones.
            return ToUtf8(FromUtf8(item).toUpper(culture));
        case TextCaseFormat::LowerCase:
            return ToUtf8(FromUtf8(item).toLower(culture));
        case TextCaseFormat::SentenceCase:
            return ToSentenceCase(item, U'.', culture);
        case TextCaseFormat::TitleCase:
            return ToTitleCase(item, culture);
        case TextCaseFormat::Raw:
            break;
    }
    // Raw and values outside the enum end here with the bytes untouched, malformed UTF-8 included.
    return std::string(item);
}

std::string TextUtility::ToSentenceCase(std::string_view item, char32_t delimiter) {
    return ToSentenceCase(item, delimiter, icu::Locale::getDefault());
}

std::string TextUtility::ToSentenceCase(std::string_view item, char32_t delimiter, const icu::Locale& culture) {
    icu::UnicodeString text = FromUtf8(item);
    if (text.isEmpty() || IsBlank(text)) return std::string(item);
    // Only the blanks around the whole text go; those after an inner delimiter stay with their
    // piece.
    text = Trim(text);
    icu::UnicodeString delim = icu::UnicodeString(static_cast<UChar32>(delimiter));
    // Splitting keeps empty pieces, so repeated delimiters and a trailing one survive the join.
    icu::UnicodeString result;
    int32_t start = 0;
    // "hELLO. wORLD." splits into "hELLO", " wORLD" and an empty last piece, and is joined again
    // as "Hello. World.".
    for (;;) {
        int32_t found = text.indexOf(delim, start);
        int32_t end = found < 0 ? text.length() : found;
        result += SentencePiece(icu::UnicodeString(text, start, end - start), culture);
        if (found < 0) break;
        result += delim;
        // The delimiter may take two UTF-16 units, so its real length is skipped. After a trailing
        // delimiter start equals the text length, and the next round adds an empty piece and ends.
        start = found + delim.length();
    }
    return ToUtf8(result);
}

std::string TextUtility::ToTitleCase(std::string_view item) { return ToTitleCase(item, icu::Locale::getDefault()); }

std::string TextUtility::ToTitleCase(std::string_view item, const icu::Locale& culture) {
    icu::UnicodeString text = FromUtf8(item);
    // Settles the letters inside words by the given culture: Turkish turns "I" into a dotless "ı",
    // which title-casing then leaves alone except at the start of a word.
    text.toLower(culture);
    // Title-casing in the current culture, word by word (null break iterator: ICU's word boundaries).
    text.toTitle(nullptr, icu::Locale::getDefault());
    return ToUtf8(text);
}

bool TextUtility::IsAnyCharacterRightToLeft(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        // U8_NEXT moves i past the sequence, so its start is saved for the error message.
        int32_t at = i;
        UChar32 c;
        U8_NEXT(bytes, i, length, c);
        // A negative code point marks a malformed sequence. For the bytes 61 FF the dump reads "61
        // FF" and the reported byte is 1. A right-to-left character found earlier returns true
        // before the bad bytes are reached.
        if (c < 0) {
            std::string hex;
            for (unsigned char b : text) hex += fmt::format("{}{:02X}", hex.empty() ? "" : " ", b);
            Exceptions::Throw(std::runtime_error("Exception in Right-To-Left text validation.\nOriginal string:\n" +
                                                 std::string(text) + "\nHex string dump:\n" + hex +
                                                 "\nInner exception:\n" +
                                                 fmt::format("Invalid UTF-8 sequence at byte {}.", at)));
            return false;
        }
        if (IsRightToLeft(c)) return true;
    }
    return false;
}

// In "aא" (bytes 61 D7 90), position 0 gives false, 1 gives true and 2, inside the letter, gives
// false. A malformed sequence gives false without raising an error.
bool TextUtility::IsCharacterRAndAlCat(std::string_view text, std::size_t position) {
    if (position >= text.size()) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    if (U8_IS_TRAIL(bytes[position])) return false;
    int32_t i = static_cast<int32_t>(position);
    UChar32 c;
    U8_NEXT(bytes, i, static_cast<int32_t>(text.size()), c);
    return c >= 0 && IsRightToLeft(c);
}

std::string TextUtility::GetNonWrappedVisualStringFromBdiString(std::string_view text, bool,
                                                                TextCaseFormat caseFormat) {
    return ToCase(text, caseFormat);
}

std::string TextUtility::GetNonWrappedVisualStringFromBdiString(std::string_view text, bool, TextCaseFormat caseFormat,
                                                                const icu::Locale& culture) {
    return ToCase(text, caseFormat, culture);
}

}  // namespace Tessaril
