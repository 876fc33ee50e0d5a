#pragma once
// A configured language ("languages" of the localization node). Its culture is built on first use from
// `cultureInfoName`, else from the table of known language names, else the invariant (root) culture.
#include <optional>
#include <string>
#include <string_view>

#include "framework/localization/ILanguage.h"

namespace Tessaril::Localization {

class Language : public ILanguage {
public:
    std::string name;            // identifier, also the system-language name that selects it; any case
    bool isSupported = true;     // unsupported: left out of the list, refused by lookups
    std::string translatedName;  // the name in the language itself
    bool rightToLeft = false;
    std::string cultureInfoName;  // e.g. "en-US"; optional

    Language() = default;
    Language(std::string name, std::string translatedName, bool rightToLeft, std::string cultureInfoName,
             bool isSupported = true);

    const std::string& Name() const override { return name; }
    const std::string& TranslatedName() const override { return translatedName; }
    bool RightToLeft() const override { return rightToLeft; }
    const icu::Locale& CultureInfo() const override;

    // The culture of the table for a language name ("German" -> "de-DE"); empty when the name is not in it.
    static std::string_view KnownCultureName(std::string_view languageName);
    // The culture for an identifier such as "de-DE" or "de_DE"; the invariant culture when it is not valid.
    static icu::Locale CultureFromName(std::string_view cultureName);

private:
    mutable std::optional<icu::Locale> culture_;
};

}  // namespace Tessaril::Localization
