/*
 * Maps ICU locales and language tags to SystemLanguage values, and those values to names. A tag is
 * parsed into a locale first and then takes the same path as a locale passed in directly. Chinese
 * is decided by script, other languages by a table of codes, and whatever finds no match becomes
 * Unknown.
 */
#include "framework/localization/SystemLanguage.h"

#include <array>
#include <string>
#include <utility>

namespace Tessaril::Localization {

namespace {

// Name() uses the enumerator's value as index, so the order here must follow the enum; that is why
// "Hindi" stands after "Unknown", at index 43. When adding a language, raise the array size with
// it: too many entries do not compile, while too few leave empty names at the end.
constexpr std::array<std::string_view, 44> kNames{
    "Afrikaans",  "Arabic",   "Basque",  "Belarusian",    "Bulgarian",  "Catalan",           "Chinese",
    "Czech",      "Danish",   "Dutch",   "English",       "Estonian",   "Faroese",           "Finnish",
    "French",     "German",   "Greek",   "Hebrew",        "Hungarian",  "Icelandic",         "Indonesian",
    "Italian",    "Japanese", "Korean",  "Latvian",       "Lithuanian", "Norwegian",         "Polish",
    "Portuguese", "Romanian", "Russian", "SerboCroatian", "Slovak",     "Slovenian",         "Spanish",
    "Swedish",    "Thai",     "Turkish", "Ukrainian",     "Vietnamese", "ChineseSimplified", "ChineseTraditional",
    "Unknown",    "Hindi"};

// ISO 639 codes (with the old and the macro-language forms the C library still uses).
constexpr std::array<std::pair<std::string_view, SystemLanguage>, 47> kCodes{{
    {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},        {"eu", SystemLanguage::Basque},
    {"be", SystemLanguage::Belarusian},    {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
    {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},        {"nl", SystemLanguage::Dutch},
    {"en", SystemLanguage::English},       {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
    {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},        {"de", SystemLanguage::German},
    {"el", SystemLanguage::Greek},         {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
    {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},     {"id", SystemLanguage::Indonesian},
    {"in", SystemLanguage::Indonesian},    {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
    {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},       {"lt", SystemLanguage::Lithuanian},
    {"no", SystemLanguage::Norwegian},     {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
    {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},    {"ro", SystemLanguage::Romanian},
    {"ru", SystemLanguage::Russian},       {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
    {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian}, {"sk", SystemLanguage::Slovak},
    {"sl", SystemLanguage::Slovenian},     {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
    {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},       {"uk", SystemLanguage::Ukrainian},
    {"vi", SystemLanguage::Vietnamese},    {"hi", SystemLanguage::Hindi},
}};

}  // namespace

std::string_view SystemLanguages::Name(SystemLanguage language) {
    const auto i = static_cast<std::size_t>(language);
    // A value beyond the table gives "Unknown" instead of reading past the end.
    return i < kNames.size() ? kNames[i] : std::string_view("Unknown");
}

SystemLanguage SystemLanguages::FromLocale(const icu::Locale& locale) {
    const std::string_view code = locale.getLanguage();
    if (code == "zh") {
        // Works on a copy, because adding subtags changes the locale and the argument is const.
        // The script view below points into this copy, which must outlive the comparison.
        icu::Locale full(locale);
        UErrorCode error = U_ZERO_ERROR;
        // Fills in the script a tag leaves out: "zh-TW" gets Hant and becomes ChineseTraditional,
        // plain "zh" gets Hans and becomes ChineseSimplified. A script already given is kept, so
        // "zh-Hans-TW" stays simplified. If this fails, the script as written decides, and an
        // absent one counts as simplified.
        full.addLikelySubtags(error);
        const std::string_view script = U_SUCCESS(error) ? full.getScript() : locale.getScript();
        return script == "Hant" ? SystemLanguage::ChineseTraditional : SystemLanguage::ChineseSimplified;
    }
    // Region and script play no part here: "pt-BR" and "pt-PT" both match "pt". Each code occurs
    // once, so the order of the table does not affect the result.
    for (const auto& [c, language] : kCodes)
        if (c == code) return language;
    return SystemLanguage::Unknown;
}

SystemLanguage SystemLanguages::FromCultureName(std::string_view cultureName) {
    if (cultureName.empty()) return SystemLanguage::Unknown;
    UErrorCode error = U_ZERO_ERROR;
    // Expects a BCP 47 tag with hyphens, such as "de-AT", which ends up as German. ICU reports an
    // ill-formed tag through the error code or a bogus locale, so both are tested before the
    // language is read.
    icu::Locale locale = icu::Locale::forLanguageTag(cultureName, error);
    return U_FAILURE(error) || locale.isBogus() ? SystemLanguage::Unknown : FromLocale(locale);
}

}  // namespace Tessaril::Localization
