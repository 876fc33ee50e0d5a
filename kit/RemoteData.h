#pragma once
// The kit's remote settings as typed values with their defaults. Every property reads the value held by the
// remote-configuration bridge at the moment it is asked; until a fetch has delivered a key, its default applies.
// Review mode (the remote "REVIEW_MODE_ANDROID" equal to this build's version) turns every ad switch off.
#include <optional>
#include <string>
#include <string_view>

namespace Halvane::HyperCasual {

class RemoteData {
public:
    // The application's version string, read when first used.
    static const std::string& APP_VERSION_ANDROID();
    static const std::string& APP_VERSION_IOS();

    static bool REVIEW_MODE();
    static bool INTERSTITIALS_ACTIVE();
    static int SHOW_FIRST_INT_AT_PLACEMENT();
    static bool RV_RESET_INT_QUE();
    static int INTERSTITIAL_AD_TIME_INTERVAL();  // seconds
    static int INTERSTITIAL_AD_FREQUENCY_INTERVAL();
    static std::string INTERSTITIAL_AD_INTERVAL_DEPENDENCY();  // "AND" or "OR"
    static bool BANNERS_ACTIVE();
    static bool EMBEDDED_SQUARE_ACTIVE();

    // The parsing rules of the settings: decimal digits with an optional sign; "true"/"false" in any case.
    // Nothing when the text is not in that form.
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<bool> ParseBool(std::string_view text);
};

}  // namespace Halvane::HyperCasual
