/*
 * Describes a configured language and turns its names into an ICU locale. CultureInfo takes the
 * culture name given in the configuration, or else the one KnownCultureName finds in the table,
 * and passes it to CultureFromName, which answers with the root locale when nothing usable comes
 * in. The result is kept in the language object for later calls.
 */
#include "framework/localization/Language.h"

#include <array>
#include <utility>

#include "platform/core/TypeRegistry.h"

namespace Tessaril::Localization {

namespace {

// The row count is part of the type, so adding a row means raising it as well.
constexpr std::array<std::pair<std::string_view, std::string_view>, 24> kKnownCultures{{
    {"English", "en-US"},
    {"Arabic", "ar-SA"},
    {"ChineseSimplified", "zh-CN"},
    {"ChineseTraditional", "zh-HK"},
    {"Danish", "da-DK"},
    {"Dutch", "nl-NL"},
    {"Finnish", "fi-FI"},
    {"French", "fr-FR"},
    {"German", "de-DE"},
    {"Hindi", "hi-IN"},
    {"Indonesian", "id-ID"},
    {"Italian", "it-IT"},
    {"Japanese", "ja-JP"},
    {"Korean", "ko-KR"},
    {"Malay", "ms-MY"},
    {"Norwegian", "nb-NO"},
    {"Polish", "pl-PL"},
    {"Portuguese", "pt-PT"},
    {"Russian", "ru-RU"},
    {"Spanish", "es-ES"},
    {"Swedish", "sv-SE"},
    {"Thai", "th-TH"},
    {"Turkish", "tr-TR"},
    {"Vietnamese", "vi-VN"},
}};

}  // namespace

Language::Language(std::string name_, std::string translatedName_, bool rightToLeft_, std::string cultureInfoName_,
                   bool isSupported_)
    : name(std::move(name_)),
      isSupported(isSupported_),
      translatedName(std::move(translatedName_)),
      rightToLeft(rightToLeft_),
      cultureInfoName(std::move(cultureInfoName_)) {}

// Compares whole names with case: "German" gives "de-DE" but "german" gives an empty view. The
// views point at string literals and stay valid.
std::string_view Language::KnownCultureName(std::string_view languageName) {
    for (const auto& [language, culture] : kKnownCultures)
        if (language == languageName) return culture;
    return {};
}

icu::Locale Language::CultureFromName(std::string_view cultureName) {
    if (cultureName.empty()) return icu::Locale::getRoot();
    UErrorCode error = U_ZERO_ERROR;
    std::string tag(cultureName);
    // Language tags are separated by hyphens, so "de_DE" is rewritten to "de-DE" before parsing.
    for (char& c : tag)
        if (c == '_') c = '-';
    icu::Locale locale = icu::Locale::forLanguageTag(tag, error);
    // A tag can parse and still name no language, as "und" does; that counts as invalid too.
    if (U_FAILURE(error) || locale.isBogus() || std::string_view(locale.getLanguage()).empty())
        return icu::Locale::getRoot();
    return locale;
}

const icu::Locale& Language::CultureInfo() const {
    // The framework's current culture is the invariant one (its name is empty), so a language without its own
    // culture name takes the one the table gives for its name.
    if (!culture_) {
        // Runs once per object: later changes to name or cultureInfoName don't reach a culture
        // already built. The first call writes to the object although the method is const.
        std::string_view cultureName = cultureInfoName;
        if (cultureName.empty()) cultureName = KnownCultureName(name);
        culture_ = CultureFromName(cultureName);
    }
    return *culture_;
}

}  // namespace Tessaril::Localization

DUNMERE_RECORD(Tessaril::Localization::Language, FIELD(name), FIELD(isSupported), FIELD(translatedName),
               FIELD(rightToLeft), FIELD(cultureInfoName));
