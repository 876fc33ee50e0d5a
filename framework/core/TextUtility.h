#pragma once
// Letter case and right-to-left helpers for UTF-8 text, through ICU. A culture is an ICU locale
// (icu::Locale::forLanguageTag("tr-TR")); without one the current default locale is used.
#include <string>
#include <string_view>

#include <unicode/locid.h>

#include "framework/core/TextCaseFormat.h"

namespace Tessaril {

class TextUtility {
public:
    static std::string ToCase(std::string_view item, TextCaseFormat format);
    static std::string ToCase(std::string_view item, TextCaseFormat format, const icu::Locale& culture);

    // Each piece between delimiters starts with a capital and continues in lower case; leading blanks of a
    // piece and a trailing delimiter are kept. Empty or blank text comes back unchanged.
    static std::string ToSentenceCase(std::string_view item, char32_t delimiter = U'.');
    static std::string ToSentenceCase(std::string_view item, char32_t delimiter, const icu::Locale& culture);
    static std::string ToSentenceCase(std::string_view item, const icu::Locale& culture) {
        return ToSentenceCase(item, U'.', culture);
    }

    // Lower-cases in the culture, then title-cases each word in the current culture.
    static std::string ToTitleCase(std::string_view item);
    static std::string ToTitleCase(std::string_view item, const icu::Locale& culture);

    // Whether any code point has the bidirectional class R or AL. Text that is not valid UTF-8 is a
    // programming error raised through the framework's error policy (false when it does not throw).
    static bool IsAnyCharacterRightToLeft(std::string_view text);
    // Whether the code point starting at byte `position` has the bidirectional class R or AL (false when
    // `position` is outside the text or inside a code point).
    static bool IsCharacterRAndAlCat(std::string_view text, std::size_t position);

    // The display text of a label that is not wrapped: the text in the given case (the direction is not used).
    static std::string GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                              TextCaseFormat caseFormat);
    static std::string GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                              TextCaseFormat caseFormat, const icu::Locale& culture);
};

}  // namespace Tessaril
