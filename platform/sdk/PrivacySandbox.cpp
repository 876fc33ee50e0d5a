/*
 * Turns the privacy settings into typed values for the popup and the advertising identifier. A
 * getter picks its sub-object with Part(), which asks Section() for the override on the current
 * engine context or else the file. Value() then replaces a missing or mistyped member by the
 * default, and negative delays and counts are raised to zero. Nothing is cached here, so a new
 * override takes effect at the next read.
 */
#include "platform/sdk/PrivacySandbox.h"

#include "platform/sdk/Sandbox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"

namespace platform {

namespace {

// No value means no override. An empty object is still an override: it hides the file and yields
// the defaults.
struct OverrideState {
    std::optional<nlohmann::json> section;
};

nlohmann::json FileSection() { return Sandbox::Section(PrivacySandbox::kSection, "Sandbox (privacy)"); }

nlohmann::json Part(const char* name) {
    nlohmann::json section = PrivacySandbox::Section();
    auto it = section.find(name);
    return it != section.end() && it->is_object() ? *it : nlohmann::json::object();
}

// A missing key falls back silently, while a wrong type, JSON null included, also logs a warning.
// Any JSON number suits a numeric T, so 2.7 read as an int gives 2.
template <class T>
T Value(const nlohmann::json& part, const char* key, T fallback) {
    auto it = part.find(key);
    if (it == part.end()) return fallback;
    if constexpr (std::is_same_v<T, bool>) {
        if (it->is_boolean()) return it->get<bool>();
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (it->is_string()) return it->get<std::string>();
    } else {
        if (it->is_number()) return it->get<T>();
    }
    Debug::LogWarning(std::string("Sandbox: privacy setting '") + key + "' has the wrong type; using the default");
    return fallback;
}

}  // namespace

nlohmann::json PrivacySandbox::Section() {
    if (auto* state = EngineContext::Current().Find<OverrideState>(); state && state->section) return *state->section;
    return FileSection();
}

void PrivacySandbox::SetOverride(nlohmann::json section) {
    // A non-object becomes an empty object, so the file stays hidden instead of coming back into
    // use.
    EngineContext::Current().Get<OverrideState>().section =
        section.is_object() ? std::move(section) : nlohmann::json::object();
}

void PrivacySandbox::ClearOverride() { EngineContext::Current().Get<OverrideState>().section.reset(); }

PrivacySandbox::Popup PrivacySandbox::PopupSettings() {
    nlohmann::json part = Part("popup");
    Popup p;
    // The struct's own initialisers serve as fallbacks, so defaults are changed in the header. A
    // configured -2 becomes 0.
    p.acceptAfterSeconds = std::max(0.0f, Value(part, "acceptAfterSeconds", p.acceptAfterSeconds));
    p.neverAnswered = Value(part, "neverAnswered", p.neverAnswered);
    p.dismissAttempts = std::max(0, Value(part, "dismissAttempts", p.dismissAttempts));
    return p;
}

PrivacySandbox::AdvertisingIdentifier PrivacySandbox::AdvertisingIdentifierSettings() {
    nlohmann::json part = Part("advertisingIdentifier");
    AdvertisingIdentifier a;
    a.limitAdTracking = Value(part, "limitAdTracking", a.limitAdTracking);
    a.answerDelaySeconds = std::max(0.0f, Value(part, "answerDelaySeconds", a.answerDelaySeconds));
    a.errorMessage = Value(part, "errorMessage", a.errorMessage);
    a.neverAnswers = Value(part, "neverAnswers", a.neverAnswers);
    return a;
}

}  // namespace platform
