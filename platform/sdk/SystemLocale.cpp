/*
 * Turns a platform locale string into a culture tag and a region code, kept per engine context.
 * The string comes from the environment or the caller, is put into ICU's canonical form and split
 * into language and country, and each part is checked against ICU's data before it is stored.
 * Region and culture are decided separately, so one can be set while the other keeps its invariant
 * value. The accessors return references into the shared state, whose contents change when
 * Initialize() runs again.
 */
#include "platform/sdk/SystemLocale.h"

#include <cstdlib>

#include <unicode/locid.h>
#include <unicode/region.h>
#include <unicode/uloc.h>

#include "platform/core/EngineContext.h"

namespace platform {

namespace {

struct LocaleState {
    SystemLocaleProvider::Culture culture;
    SystemLocaleProvider::Region region;
    // True after any Initialize(), even one that found no usable locale.
    bool initialized = false;
};

LocaleState& State() { return EngineContext::Current().Get<LocaleState>(); }

// ICU's canonical form of a POSIX or BCP 47 id: "pt_BR.UTF-8" -> "pt_BR", "en-GB" -> "en_GB".
std::string Canonical(std::string_view code) {
    std::string input(code);
    char buffer[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_canonicalize(input.c_str(), buffer, sizeof buffer, &status);
    // A result that exactly fills the buffer has no terminating zero, which ICU reports as a
    // warning and not a failure, so the length is checked as well.
    if (U_FAILURE(status) || length <= 0 || length >= static_cast<int32_t>(sizeof buffer)) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

bool IsKnownLanguage(const icu::Locale& locale) {
    // ICU gives an empty three-letter code for a language it does not know.
    const char* iso3 = locale.getISO3Language();
    return locale.getLanguage()[0] != '\0' && iso3 && iso3[0] != '\0';
}

bool IsKnownRegion(std::string_view country) {
    if (country.empty()) return false;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Region* region = icu::Region::getInstance(std::string(country).c_str(), status);
    // getInstance() also knows groupings such as "001" (the world); only a territory counts as a
    // region here.
    return U_SUCCESS(status) && region && region->getType() == URGN_TERRITORY;
}

// The BCP 47 tag of an ICU id, with legacy language codes replaced ("iw" -> "he").
std::string LanguageTag(const std::string& id) {
    char buffer[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = uloc_toLanguageTag(id.c_str(), buffer, sizeof buffer, /*strict=*/true, &status);
    if (U_FAILURE(status) || length <= 0 || length >= static_cast<int32_t>(sizeof buffer)) return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

bool IsNoLocale(std::string_view value) { return value.empty() || value == "C" || value == "POSIX"; }

}  // namespace

std::string SystemLocaleProvider::Culture::TwoLetterISOLanguageName() const {
    if (IsInvariant()) return "iv";
    // Without a '-' find() gives npos and the whole name is returned: "pt-BR" gives "pt", "de"
    // gives "de".
    return name.substr(0, name.find('-'));
}

std::optional<std::string> SystemLocaleProvider::PlatformDefaultLocale(
    const std::function<const char*(const char*)>& getenv) {
    // The first variable that is set and not empty decides, as in setlocale(LC_MESSAGES, "").
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = getenv(variable);
        if (!value || !*value) continue;
        // The search stops here instead of trying the next variable: LC_ALL=C with LANG=de_DE
        // means no locale.
        if (IsNoLocale(value)) return std::nullopt;
        std::string text(value);
        // "C.UTF-8" is the C locale with another character set.
        std::string base = text.substr(0, text.find_first_of(".@"));
        if (IsNoLocale(base)) return std::nullopt;
        return text;
    }
    return std::nullopt;
}

std::optional<std::string> SystemLocaleProvider::PlatformDefaultLocale() {
    return PlatformDefaultLocale([](const char* name) -> const char* { return std::getenv(name); });
}

void SystemLocaleProvider::Initialize() { Initialize(PlatformDefaultLocale()); }

void SystemLocaleProvider::Initialize(std::optional<std::string_view> platformLocale) {
    LocaleState& state = State();
    state = LocaleState{};
    state.initialized = true;
    if (!platformLocale || IsNoLocale(*platformLocale)) return;  // the current culture and region stay

    std::string canonical = Canonical(*platformLocale);
    if (canonical.empty()) return;
    icu::Locale locale(canonical.c_str());
    if (locale.isBogus()) return;
    std::string language = locale.getLanguage();
    std::string country = locale.getCountry();

    // Done before the language check, so a known country is kept even when the language is
    // unknown.
    if (IsKnownRegion(country)) state.region.name = country;

    if (!IsKnownLanguage(locale)) return;
    std::string tag;
    // Only language and country enter the tag; a script or variant is dropped, so "zh_Hant_TW"
    // gives "zh-TW".
    if (IsKnownRegion(country)) tag = LanguageTag(language + "_" + country);
    if (tag.empty()) tag = LanguageTag(language);
    if (!tag.empty()) state.culture.name = tag;
}

bool SystemLocaleProvider::IsInitialized() { return State().initialized; }
const SystemLocaleProvider::Culture& SystemLocaleProvider::CultureInfo() { return State().culture; }
const SystemLocaleProvider::Region& SystemLocaleProvider::RegionInfo() { return State().region; }

}  // namespace platform
