/*
 * Turns the platform's culture name into an ICU locale and keeps one replaceable locale source per
 * engine context. Readers go through Current(), which dereferences the pointer that SetCurrent
 * swaps, so don't hold its reference across a swap.
 */
#include "framework/localization/SystemLocaleSource.h"

#include "platform/core/EngineContext.h"
#include "platform/sdk/SystemLocale.h"

namespace Tessaril::Localization {

namespace {

struct SystemLocaleState {
    std::shared_ptr<ISystemLocaleSource> source = std::make_shared<SystemLocaleSource>();
};

}  // namespace

icu::Locale SystemLocaleSource::SystemLocale() const {
    if (!platform::SystemLocaleProvider::IsInitialized()) platform::SystemLocaleProvider::Initialize();
    const std::string& name = platform::SystemLocaleProvider::CultureInfo().name;
    // A nameless culture gives the root locale without asking ICU to parse anything.
    if (name.empty()) return icu::Locale::getRoot();
    UErrorCode error = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(name, error);
    // A failed parse may show in the error code or as a bogus locale; both become root.
    return U_FAILURE(error) || locale.isBogus() ? icu::Locale::getRoot() : locale;
}

const ISystemLocaleSource& SystemLocaleSource::Current() {
    return *platform::EngineContext::Current().Get<SystemLocaleState>().source;
}

void SystemLocaleSource::SetCurrent(std::shared_ptr<ISystemLocaleSource> source) {
    platform::EngineContext::Current().Get<SystemLocaleState>().source =
        source ? std::move(source) : std::make_shared<SystemLocaleSource>();
}

}  // namespace Tessaril::Localization
