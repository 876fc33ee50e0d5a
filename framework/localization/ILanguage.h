#pragma once
// What the localization tells about a language: its identifier, its name in itself, its writing direction and the
// culture used for its letter case and formatting.
#include <string>

#include <unicode/locid.h>

namespace Tessaril::Localization {

class ILanguage {
public:
    virtual ~ILanguage() = default;
    virtual const std::string& Name() const = 0;
    virtual const std::string& TranslatedName() const = 0;
    virtual bool RightToLeft() const = 0;
    virtual const icu::Locale& CultureInfo() const = 0;
};

}  // namespace Tessaril::Localization
