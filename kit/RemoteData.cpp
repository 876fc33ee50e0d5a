/*
 * Each setting fetches its raw string from FirebaseRemoteConfig on every call, treats "" as
 * absent, and otherwise accepts only text that parses, falling back to a default passed in by the
 * setting. Values are not cached here, so two reads of one setting can differ if the bridge's
 * value changes in between; only the application version is kept. The ad switches ask REVIEW_MODE
 * first, so in review mode they return false without reading their own key.
 */
#include "kit/RemoteData.h"

#include <cctype>
#include <charconv>

#include "kit/FirebaseRemoteConfig.h"
#include "platform/app/Application.h"
#include "platform/core/Debug.h"

namespace Halvane::HyperCasual {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// A value that does not parse is reported once per read and counts as missing, so the default applies.
void Unparsable(std::string_view key, const std::string& value) {
    platform::Debug::LogWarning("RemoteData: '" + std::string(key) + "' has the value '" + value +
                                "', which does not parse; using the default");
}

bool Bool(std::string_view key, bool fallback) {
    std::string value = FirebaseRemoteConfig::GetValueForKey(key);
    // An absent key is normal and takes the default silently; only text that is present but
    // malformed goes on to the warning. The text is not trimmed, so " true" counts as malformed.
    if (value.empty()) return fallback;
    if (auto parsed = RemoteData::ParseBool(value)) return *parsed;
    Unparsable(key, value);
    return fallback;
}

int Int(std::string_view key, int fallback) {
    std::string value = FirebaseRemoteConfig::GetValueForKey(key);
    if (value.empty()) return fallback;
    if (auto parsed = RemoteData::ParseInt(value)) return *parsed;
    Unparsable(key, value);
    return fallback;
}

}  // namespace

const std::string& RemoteData::APP_VERSION_ANDROID() {
    static const std::string version = platform::Application::version();
    return version;
}

const std::string& RemoteData::APP_VERSION_IOS() {
    static const std::string version = platform::Application::version();
    return version;
}

std::optional<int> RemoteData::ParseInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    if (digits.front() == '+') digits.remove_prefix(1);
    // std::from_chars takes a leading '-' but not a '+', so the plus was removed above. Without
    // this check "+-5" would then pass as -5; a lone "+" leaves no digits and is refused too.
    if (digits.empty() || (digits.size() < text.size() && (digits.front() == '+' || digits.front() == '-')))
        return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing must consume the whole text: "12s" yields 12 but stops at the 's' and is refused. A
    // number too large for int sets the error code instead of wrapping.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<bool> RemoteData::ParseBool(std::string_view text) {
    auto equalsIgnoringCase = [text](std::string_view word) {
        if (text.size() != word.size()) return false;
        // Only the text is lowered, so the word passed in must already be lower case. The cast
        // matters because std::tolower is undefined for negative char values.
        for (std::size_t i = 0; i < text.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        return true;
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    return std::nullopt;
}

bool RemoteData::REVIEW_MODE() {
    std::string value = FirebaseRemoteConfig::GetValueForKey("REVIEW_MODE_ANDROID");
    if (value.empty()) return false;
    // Blanks around the remote value are ignored, but the version itself must match exactly: "
    // 1.4.0 " matches 1.4.0, while "1.4" does not.
    return Trim(value) == APP_VERSION_ANDROID();
}

bool RemoteData::INTERSTITIALS_ACTIVE() { return !REVIEW_MODE() && Bool("INTERSTITIALS_ACTIVE", false); }

int RemoteData::SHOW_FIRST_INT_AT_PLACEMENT() { return Int("SHOW_FIRST_INT_AT_PLACEMENT", 1); }

bool RemoteData::RV_RESET_INT_QUE() { return Bool("RV_RESET_INT_QUE", false); }

int RemoteData::INTERSTITIAL_AD_TIME_INTERVAL() { return Int("INTERSTITIAL_AD_TIME_INTERVAL", 60); }

int RemoteData::INTERSTITIAL_AD_FREQUENCY_INTERVAL() { return Int("INTERSTITIAL_AD_FREQUENCY_INTERVAL", 1); }

std::string RemoteData::INTERSTITIAL_AD_INTERVAL_DEPENDENCY() {
    std::string value = FirebaseRemoteConfig::GetValueForKey("INTERSTITIAL_AD_INTERVAL_DEPENDENCY");
    if (value.empty()) return "AND";
    // The match is exact, so "or" is reported as unparsable and yields "AND".
    if (value == "AND" || value == "OR") return value;
    Unparsable("INTERSTITIAL_AD_INTERVAL_DEPENDENCY", value);
    return "AND";
}

bool RemoteData::BANNERS_ACTIVE() { return !REVIEW_MODE() && Bool("BANNERS_ACTIVE", false); }

bool RemoteData::EMBEDDED_SQUARE_ACTIVE() { return !REVIEW_MODE() && Bool("EMBEDDED_SQUARE_ACTIVE", false); }

}  // namespace Halvane::HyperCasual
