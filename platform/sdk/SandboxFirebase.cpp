/*
 * Checks analytics events and user properties against name and size limits and writes what passes
 * to the analytics recorder under one sink. LogEvent offers each accepted event to the consent
 * hold first; an event kept there is settled later by SetAnalyticsConsent, and one not kept is
 * recorded at once. The methods are static and share a FirebaseState fetched from the current
 * engine context, so HoldUntilConsent must run before the events it is meant to catch. Instance
 * ids and auth tokens are answered later through SandboxTimer.
 */
#include "platform/sdk/SandboxFirebase.h"

#include <utility>
#include <vector>

#include <map>
#include <random>

#include <fmt/format.h>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/ConsentHold.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/sdk/SandboxTimer.h"
#include "platform/storage/Prefs.h"

namespace platform {

namespace {

constexpr std::size_t kMaxNameLength = 40;
constexpr std::size_t kMaxParameters = 25;
constexpr std::size_t kMaxParameterValueLength = 100;
constexpr std::size_t kMaxUserPropertyNameLength = 24;
constexpr std::size_t kMaxUserPropertyValueLength = 36;

struct FirebaseState {
    // Leaves Unknown on the first SetAnalyticsConsent and is not set back, so a hold can only
    // start before that call.
    SandboxFirebase::Consent consent = SandboxFirebase::Consent::Unknown;
    ConsentHold consentHold;  // events waiting for the consent answer
    // The transparent comparator lets UserProperty search with a string_view without building a
    // std::string.
    std::map<std::string, std::string, std::less<>> userProperties;
    std::string appInstanceId;
    int tokenRequests = 0;
};

FirebaseState& State() { return EngineContext::Current().Get<FirebaseState>(); }
AnalyticsRecorder& Recorder() { return EngineContext::Current().Get<AnalyticsRecorder>(); }

const char* ConsentName(SandboxFirebase::Consent consent) {
    switch (consent) {
        case SandboxFirebase::Consent::Granted:
            return "granted";
        case SandboxFirebase::Consent::Withheld:
            return "withheld";
        case SandboxFirebase::Consent::Unknown:
            break;
    }
    return "unknown";
}

// Each turn adds 16 zero-padded digits and the surplus is cut: 43 digits take three turns, 48
// digits, less the last 5.
std::string RandomHex(std::size_t digits) {
    std::random_device device;
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
    std::string out;
    while (out.size() < digits) out += fmt::format("{:016x}", generator());
    out.resize(digits);
    return out;
}

// The ranges are spelled out so that only ASCII counts, whatever the locale. Digits and the
// underscore are refused in first place: "a_1" passes, "_a1" does not.
bool IsNameCharacter(char c, bool first) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return first ? letter : letter || (c >= '0' && c <= '9') || c == '_';
}

// Shared by event, parameter and user property names; only the length limit differs. The reserved
// prefixes include their underscore and are matched in lower case, so "game_start" passes while
// "ga_start" is refused.
bool IsValidName(std::string_view name, std::size_t maxLength) {
    if (name.empty() || name.size() > maxLength) return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (!IsNameCharacter(name[i], i == 0)) return false;
    for (std::string_view reserved : {"firebase_", "google_", "ga_"})
        if (name.starts_with(reserved)) return false;
    return true;
}

}  // namespace

bool SandboxFirebase::IsValidEventName(std::string_view name) { return IsValidName(name, kMaxNameLength); }

// Builds a cleaned copy of the parameters and drops the whole event at the first bad name, so
// nothing is recorded in part. A `parameters` value that is not an object counts as no parameters.
// True covers an event that is held as well as one that is recorded.
bool SandboxFirebase::LogEvent(std::string_view name, const nlohmann::json& parameters) {
    if (!IsValidEventName(name)) {
        Debug::LogWarning("Firebase: event name '" + std::string(name) + "' is not valid; event dropped");
        return false;
    }
    nlohmann::json params = nlohmann::json::object();
    if (parameters.is_object()) {
        // Exactly 25 parameters pass; the 26th drops the event instead of being cut off.
        if (parameters.size() > kMaxParameters) {
            Debug::LogWarning("Firebase: event '" + std::string(name) + "' has too many parameters; event dropped");
            return false;
        }
        for (auto it = parameters.begin(); it != parameters.end(); ++it) {
            if (!IsValidName(it.key(), kMaxNameLength)) {
                Debug::LogWarning("Firebase: parameter name '" + it.key() + "' is not valid; event dropped");
                return false;
            }
            // Only text is shortened, so a 120-byte string keeps its first 100 bytes; numbers,
            // booleans and nested values are copied unchanged.
            if (it->is_string()) {
                std::string value = it->get<std::string>();
                if (value.size() > kMaxParameterValueLength) value.resize(kMaxParameterValueLength);
                params[it.key()] = value;
            } else {
                params[it.key()] = *it;
            }
        }
    }
    FirebaseState& state = State();
    // A kept event must return here, or it would be recorded now and again on release. It is kept
    // after cleaning, so the limits hold for it too.
    if (state.consentHold.Keep(name, params)) return true;
    Recorder().Record(kSink, name, {{"params", params}, {"consent", ConsentName(state.consent)}});
    return true;
}

void SandboxFirebase::HoldUntilConsent() {
    FirebaseState& state = State();
    // Once an answer is known there is nothing to wait for, so a late call leaves events flowing.
    if (state.consent == Consent::Unknown) state.consentHold.Hold();
}

bool SandboxFirebase::LogEventOnce(std::string_view name) {
    const std::string key = LogOnceKey(name);
    if (Prefs::GetInt(key, 0) != 0) return false;
    // The flag is written only after the event was accepted, so a refused name leaves it at 0 and
    // a later call tries again.
    if (!LogEvent(name)) return false;
    Prefs::SetInt(key, 1);
    return true;
}

bool SandboxFirebase::SetUserProperty(std::string_view name, std::string_view value) {
    if (!IsValidName(name, kMaxUserPropertyNameLength)) {
        Debug::LogWarning("Firebase: user property name '" + std::string(name) + "' is not valid; ignored");
        return false;
    }
    // The cut comes first, so the stored and the recorded value are the same; clearing a property
    // is recorded with an empty value.
    std::string stored(value.substr(0, kMaxUserPropertyValueLength));
    FirebaseState& state = State();
    if (stored.empty())
        state.userProperties.erase(std::string(name));
    else
        state.userProperties[std::string(name)] = stored;
    Recorder().Record(kSink, "setUserProperty", {{"name", name}, {"value", stored}});
    return true;
}

std::string SandboxFirebase::UserProperty(std::string_view name) {
    FirebaseState& state = State();
    auto it = state.userProperties.find(name);
    return it == state.userProperties.end() ? std::string() : it->second;
}

void SandboxFirebase::SetAnalyticsConsent(bool granted) {
    FirebaseState& state = State();
    // The consent is stored before the release because the callback reads it: released events
    // carry the new answer, not "unknown".
    state.consent = granted ? Consent::Granted : Consent::Withheld;
    // This record says "denied" for a refusal, while events are marked "withheld" by ConsentName;
    // a reader of the log has to match both words.
    Recorder().Record(kSink, "setConsent", {{"analytics_storage", granted ? "granted" : "denied"}});
    state.consentHold.Release(granted, "Firebase", [&state](const std::string& name, const nlohmann::json& params) {
        Recorder().Record(kSink, name, {{"params", params}, {"consent", ConsentName(state.consent)}});
    });
}

SandboxFirebase::Consent SandboxFirebase::AnalyticsConsent() { return State().consent; }

void SandboxFirebase::RequestAppInstanceId(std::function<void(const std::string&)> callback) {
    nlohmann::json settings = SandboxSettings::Section(kSection);
    Recorder().Record(kSink, "getAppInstanceId");
    SandboxTimer::After(SandboxSettings::Number(settings, "appInstanceIdDelaySeconds", 0.1),
                        [callback = std::move(callback)] {
                            FirebaseState& state = State();
                            // The id is made when the first answer is due and then reused, so
                            // overlapping requests receive the same one, even if the first had no
                            // callback.
                            if (state.appInstanceId.empty()) state.appInstanceId = RandomHex(32);
                            if (callback) callback(state.appInstanceId);
                        });
}

void SandboxFirebase::RequestInstallationAuthToken(std::function<void(const std::string&)> callback) {
    nlohmann::json settings = SandboxSettings::Section(kSection);
    // Read at the time of the request, so a settings change during the delay does not alter the
    // pending answer.
    const bool fails = SandboxSettings::Flag(settings, "authTokenFails", false);
    // Failing requests are counted too. Unlike the app instance id, a token is not kept: each
    // successful request generates a new one.
    const int request = ++State().tokenRequests;
    Recorder().Record(kSink, "getInstallationAuthToken", {{"request", request}});
    SandboxTimer::After(
        SandboxSettings::Number(settings, "authTokenDelaySeconds", 0.3), [callback = std::move(callback), fails] {
            // A token is a signed JWT; the stand-in's has the same three-part shape.
            std::string token = fails ? std::string() : "eyJhbGciOiJFUzI1NiJ9." + RandomHex(48) + "." + RandomHex(43);
            if (fails) Debug::LogWarning("Firebase: the installation auth token request failed");
            if (callback) callback(token);
        });
}

}  // namespace platform
