#pragma once
// Sandbox stand-in for the Firebase analytics bridge the publisher kit calls, recorded in the analytics log with
// the sink "firebase".
// Implements: events by name with or without parameters, validated as the SDK validates them (names of 1 to 40
// letters, digits and underscores starting with a letter, not starting with "firebase_", "google_" or "ga_";
// at most 25 parameters with such names; text values cut to 100 characters) and dropped with a warning otherwise;
// log-once events (stored int "event_<name>_tracked" in the key-value store, sent only while it is 0); user
// properties (names of up to 24 characters, values cut to 36; an empty value clears the property); the analytics
// consent (granted or withheld; events are still recorded, marked with the consent in force, as consent mode
// keeps cookieless pings); the app instance id and the installation auth token, answered on the main thread
// after real-time delays.
// Settings ("firebase" in sandbox.json): "appInstanceIdDelaySeconds" (default 0.1), "authTokenDelaySeconds"
// (default 0.3), "authTokenFails" (bool: the token request answers with an empty token).
// Does not: sessions, automatic events, batching, sending anything over a network; ids are per launch.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class SandboxFirebase {
public:
    static constexpr const char* kSink = "firebase";
    static constexpr const char* kSection = "firebase";

    enum class Consent { Unknown, Granted, Withheld };

    // Whether the event was accepted (recorded).
    static bool LogEvent(std::string_view name, const nlohmann::json& parameters = nlohmann::json::object());
    // Sends `name` only the first time on this installation; whether it was sent now.
    static bool LogEventOnce(std::string_view name);
    static bool SetUserProperty(std::string_view name, std::string_view value);
    // Granted sends the events held until now, in order; withheld drops them.
    static void SetAnalyticsConsent(bool granted);
    // From now until the consent is set, events wait instead of being sent (a build that asks for consent).
    static void HoldUntilConsent();
    static Consent AnalyticsConsent();
    // The current value of a user property ("" when not set).
    static std::string UserProperty(std::string_view name);

    static void RequestAppInstanceId(std::function<void(const std::string&)> callback);
    static void RequestInstallationAuthToken(std::function<void(const std::string&)> callback);

    static bool IsValidEventName(std::string_view name);
    static std::string LogOnceKey(std::string_view name) { return "event_" + std::string(name) + "_tracked"; }
};

}  // namespace platform
