#pragma once
// Where the localization learns the device's locale at start-up (the device language it starts in).
#include <unicode/locid.h>

namespace Tessaril::Localization {

class ISystemLocaleSource {
public:
    virtual ~ISystemLocaleSource() = default;
    // The device's locale; the root locale when it has none.
    virtual icu::Locale SystemLocale() const = 0;
};

}  // namespace Tessaril::Localization
