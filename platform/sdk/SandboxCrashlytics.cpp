/*
 * Keeps the crash reporter's keys, user id and collection switch on the current engine context and
 * writes accepted calls to the analytics log. Everything recorded goes through Record(), which
 * adds the state of the switch at that moment.
 */
#include "platform/sdk/SandboxCrashlytics.h"

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"

namespace platform {

namespace {

struct CrashlyticsState {
    bool collectionEnabled = true;
    std::map<std::string, std::string, std::less<>> customKeys;
    std::string userId;
};

CrashlyticsState& State() { return EngineContext::Current().Get<CrashlyticsState>(); }

// Takes params by value so that it can add the "collected" mark to its own copy.
void Record(std::string_view name, nlohmann::json params) {
    params["collected"] = State().collectionEnabled;
    EngineContext::Current().Get<AnalyticsRecorder>().Record(SandboxCrashlytics::kSink, name, params);
}

}  // namespace

void SandboxCrashlytics::SetCustomKey(std::string_view key, std::string_view value) {
    CrashlyticsState& state = State();
    auto it = state.customKeys.find(key);
    // The limit applies to new keys. With 64 held, a 65th is dropped with a warning and no log
    // entry, while a new value for a held key is still accepted.
    if (it == state.customKeys.end() && state.customKeys.size() >= kMaxCustomKeys) {
        Debug::LogWarning("Crashlytics: more than 64 custom keys; '" + std::string(key) + "' ignored");
        return;
    }
    state.customKeys[std::string(key)] = std::string(value);
    Record("setCustomKey", {{"key", key}, {"value", value}});
}

void SandboxCrashlytics::Log(std::string_view message) { Record("log", {{"message", message}}); }

void SandboxCrashlytics::SetUserId(std::string_view id) {
    State().userId = std::string(id);
    Record("setUserId", {{"id", id}});
}

void SandboxCrashlytics::LogException(std::string_view description) {
    Record("recordException", {{"exception", description}});
}

void SandboxCrashlytics::SetCrashlyticsCollectionEnabled(bool enabled) {
    // Changed before recording, so the entry for switching off is itself marked as not collected,
    // and the one for switching on as collected.
    State().collectionEnabled = enabled;
    Record("setCrashlyticsCollectionEnabled", {{"enabled", enabled}});
}

bool SandboxCrashlytics::IsCollectionEnabled() { return State().collectionEnabled; }

std::map<std::string, std::string, std::less<>> SandboxCrashlytics::CustomKeys() { return State().customKeys; }

}  // namespace platform
