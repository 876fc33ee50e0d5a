/*
 * Sits between the native remote-config component and the kit. Initialisation and fetch requests
 * go down to the native side, and results come back as named messages through OnMessage or as
 * direct calls to the handlers. A successful result refreshes the instance's key-value map, then
 * sets the shared flags, then raises an event, so listeners find both the values and the flags up
 * to date. The map belongs to the component, while flags and events live in the engine context.
 */
#include "kit/FirebaseRemoteConfig.h"

#include <nlohmann/json.hpp>

#include "kit/AndroidUtils.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/SandboxRemoteConfig.h"

namespace Halvane::HyperCasual {

FirebaseRemoteConfig::State& FirebaseRemoteConfig::Static() { return platform::EngineContext::Current().Get<State>(); }

void FirebaseRemoteConfig::Awake() { Static().instance = this; }

void FirebaseRemoteConfig::Initialize() {
    // Set before the native call, so it records that Initialize ran, even on a device where
    // InitializeNative returns early.
    Static().FirebaseConfigInitialized = true;
    InitializeNative(MinimumFetchIntervalSeconds);
}

// Initialises again with a minimum interval of 0 instead of 3600 seconds, so fetches need not wait
// for the interval to pass.
void FirebaseRemoteConfig::TestMode() { InitializeNative(0); }

void FirebaseRemoteConfig::InitializeNative(int minimumFetchIntervalSeconds) {
    // Without Google services there is no remote configuration at all: every key keeps its default.
    if (AndroidUtils::IsHmsOnly()) return;
    platform::SandboxRemoteConfig::getInstance().initialize(minimumFetchIntervalSeconds);
}

void FirebaseRemoteConfig::FetchFirebaseRemoteConfig() {
    if (AndroidUtils::IsHmsOnly()) return;
    platform::SandboxRemoteConfig::getInstance().fetch();
}

std::string FirebaseRemoteConfig::GetValueForKey(std::string_view key) {
    FirebaseRemoteConfig* self = Static().instance.get();
    if (!self) return {};
    auto it = self->remoteConfigs_.find(key);
    return it == self->remoteConfigs_.end() ? std::string() : it->second;
}

void FirebaseRemoteConfig::OnInitializeSucceeded() { Static().FirebaseRemoteConfigInitializedSuccessfulEvent.Invoke(); }

void FirebaseRemoteConfig::OnFetchFailed() {
    State& s = Static();
    // Marks the fetch as finished, not as successful: firebaseConfigReady and the stored values
    // stay as they were.
    s.firebaseConfigFetched = true;
    s.FirebaseRemoteConfigFetchedFailEvent.Invoke();
}

void FirebaseRemoteConfig::GetRemoteConfigData() {
    // Cleared first so that keys no longer delivered disappear instead of keeping old values.
    remoteConfigs_.clear();
    for (const auto& entry : platform::SandboxRemoteConfig::getInstance().getRemoteConfigs())
        remoteConfigs_[entry.key] = entry.value;
}

void FirebaseRemoteConfig::OnFetchSucceeded() {
    GetRemoteConfigData();
    State& s = Static();
    s.firebaseConfigReady = true;
    s.firebaseConfigFetched = true;
    s.FirebaseRemoteConfigFetchedSuccessfulEvent.Invoke();
}

// Differs from OnFetchSucceeded only in the event. Listeners of the ordinary success event, such
// as CrossPromoMechanism, are not told about a forced fetch.
void FirebaseRemoteConfig::OnForceFetchSucceeded() {
    GetRemoteConfigData();
    State& s = Static();
    s.firebaseConfigReady = true;
    s.firebaseConfigFetched = true;
    s.FirebaseRemoteConfigForceFetchedSuccessfulEvent.Invoke();
}

// Takes the configuration as JSON text instead of reading it from the native component. Empty text
// keeps the current map but still counts as a successful fetch.
void FirebaseRemoteConfig::ConfigJsonReceiver(std::string_view json) {
    if (!json.empty()) {
        // With exceptions turned off, malformed text gives a discarded value, which fails the
        // object check below just as an array or a number does.
        nlohmann::json parsed = nlohmann::json::parse(json, nullptr, false);
        if (!parsed.is_object()) {
            // A broken delivery must not wipe good values nor count as a fetched configuration.
            platform::Debug::LogWarning("FirebaseRemoteConfig: the delivered configuration is not a JSON object");
            OnFetchFailed();
            return;
        }
        std::map<std::string, std::string, std::less<>> values;
        // Strings are stored without quotes and other values as JSON text: "a" is kept as a, 5 as
        // 5 and true as true.
        for (auto it = parsed.begin(); it != parsed.end(); ++it)
            values[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
        remoteConfigs_ = std::move(values);
    }
    State& s = Static();
    s.firebaseConfigReady = true;
    s.firebaseConfigFetched = true;
    s.FirebaseRemoteConfigFetchedSuccessfulEvent.Invoke();
}

// Maps native message names to handlers and returns false for an unknown name. A failed
// initialisation is treated as a failed fetch, so code waiting for the fetch to finish is
// released.
bool FirebaseRemoteConfig::OnMessage(std::string_view message, std::string_view argument) {
    if (message == "OnInitializeSucceeded" || message == "ConfigInitialized") {
        OnInitializeSucceeded();
    } else if (message == "OnInitializeFailed" || message == "OnFetchFailed" || message == "ConfigLoadFailed") {
        OnFetchFailed();
    } else if (message == "OnFetchSucceeded") {
        OnFetchSucceeded();
    } else if (message == "OnForceFetchSucceeded") {
        OnForceFetchSucceeded();
    } else if (message == "ConfigJsonReceiver") {
        ConfigJsonReceiver(argument);
    } else {
        return false;
    }
    return true;
}

}  // namespace Halvane::HyperCasual
