#pragma once
// The device's locale as the localization reads it: by default the platform's SystemLocaleProvider (read once at
// start from LC_ALL, LC_MESSAGES or LANG), so the localization and the privacy links agree on the language. A
// test or a platform that is told the locale may put another source in the current engine context.
#include <memory>

#include "framework/localization/ISystemLocaleSource.h"

namespace Tessaril::Localization {

class SystemLocaleSource : public ISystemLocaleSource {
public:
    icu::Locale SystemLocale() const override;

    // The source of the current engine context (this one unless replaced; null puts this one back).
    static const ISystemLocaleSource& Current();
    static void SetCurrent(std::shared_ptr<ISystemLocaleSource> source);
};

// A fixed locale, for tests and for platforms that are told the locale.
class FixedSystemLocaleSource : public ISystemLocaleSource {
public:
    explicit FixedSystemLocaleSource(icu::Locale locale) : locale_(std::move(locale)) {}
    icu::Locale SystemLocale() const override { return locale_; }

private:
    icu::Locale locale_;
};

}  // namespace Tessaril::Localization
