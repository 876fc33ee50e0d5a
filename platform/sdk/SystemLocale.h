#pragma once
// SystemLocaleProvider: the device's language and region, fixed at start-up. Initialize() reads the platform's
// default locale, which on the desktop is the process locale of the messages category (LC_ALL, else
// LC_MESSAGES, else LANG, as POSIX resolves it; "C", "POSIX" and empty mean none), and turns it into a culture
// and a region through ICU:
//   - no locale: the current culture and region stay (the invariant culture and its region "IV");
//   - region from the country code ("pt_BR.UTF-8" gives "BR"); an unknown or missing one keeps the current region;
//   - culture from language and country ("pt-BR"); when that pair is not valid, from the language alone ("pt");
//     an unknown language keeps the invariant culture. Legacy codes are normalised ("iw_IL" gives "he-IL").
// Parsing never fails start-up. The state belongs to the engine context; until Initialize runs the culture is the
// invariant one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SystemLocaleProvider {
public:
    struct Culture {
        std::string name;  // BCP 47 tag ("en-US", "de"); empty for the invariant culture
        bool IsInvariant() const { return name.empty(); }
        // The language subtag ("en"; "fil" where no two-letter code exists); "iv" for the invariant culture.
        std::string TwoLetterISOLanguageName() const;
    };
    struct Region {
        std::string name = "IV";  // ISO 3166 two-letter code; "IV" for the invariant culture's region
        std::string TwoLetterISORegionName() const { return name; }
    };

    // Reads the process locale (see above). Calling it again starts afresh from the invariant culture.
    static void Initialize();
    // The same from a given platform locale ("de_AT.UTF-8", "en-GB"); nullopt: the platform reports none.
    static void Initialize(std::optional<std::string_view> platformLocale);
    static bool IsInitialized();

    static const Culture& CultureInfo();
    static const Region& RegionInfo();

    // The platform's default locale from the environment, or none.
    static std::optional<std::string> PlatformDefaultLocale();
    static std::optional<std::string> PlatformDefaultLocale(const std::function<const char*(const char*)>& getenv);
};

}  // namespace platform
