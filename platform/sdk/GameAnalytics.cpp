/*
 * Checks game events and writes the accepted ones to the analytics log under one sink. State
 * belongs to the current engine context: Initialize must succeed before events are taken, and a
 * failed attempt is final. An event passes the readiness check, then the name checks, then Send,
 * which keeps it while a consent hold is on and records it otherwise. Ending the hold with a grant
 * runs the kept events through Send again, in order; a denial drops them.
 */
#include "platform/sdk/GameAnalytics.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/Sandbox.h"

namespace platform {

namespace {

GameAnalytics::State& CurrentState() { return EngineContext::Current().Get<GameAnalytics::State>(); }

AnalyticsRecorder& Recorder() { return EngineContext::Current().Get<AnalyticsRecorder>(); }

// The "gameanalytics" section of sandbox.json.
nlohmann::json SandboxSection() { return Sandbox::Section("gameanalytics", "GameAnalytics"); }

// A missing entry or one that is not a boolean counts as false, so the text "true" does not switch
// a flag on.
bool Flag(const nlohmann::json& section, const char* name) {
    auto it = section.find(name);
    return it != section.end() && it->is_boolean() && it->get<bool>();
}

// Whether events may be sent now; says why not otherwise.
bool Ready(const GameAnalytics::State& state, std::string_view what) {
    if (state.initialized) return true;
    Debug::LogWarning("GameAnalytics: " + std::string(what) +
                      " dropped: " + (state.failed ? "initialization failed" : "the SDK is not initialized"));
    return false;
}

// A held event is neither logged nor recorded yet. Its row is written on release and so carries
// the time and frame of the release, not those of the original call.
void Send(const GameAnalytics::State&, const std::string& eventId, const nlohmann::json& params) {
    GameAnalytics::State& state = CurrentState();
    if (state.consentHold.Keep(eventId, params)) return;
    if (state.verbose) Debug::Log("GameAnalytics: " + eventId);
    Recorder().Record(GameAnalytics::kSink, eventId, params);
}

}  // namespace

void GameAnalytics::Initialize() {
    State& state = CurrentState();
    // A second call changes nothing, whether the first succeeded or failed, but it still leaves a
    // row marked as ignored.
    if (state.initialized || state.failed) {
        Debug::LogWarning("GameAnalytics: Initialize was already called; ignored");
        Recorder().Record(kSink, "initialize", {{"ignored", true}});
        return;
    }
    nlohmann::json settings = SandboxSection();
    state.verbose = Flag(settings, "verbose");
    if (Flag(settings, "initializeFails")) {
        state.failed = true;
        Debug::LogError("GameAnalytics: initialization failed (the game key was not accepted)");
        Recorder().Record(kSink, "initialize", {{"failed", true}});
        return;
    }
    state.initialized = true;
    // Initialization rows go straight to the recorder, so a consent hold does not delay them.
    Recorder().Record(kSink, "initialize", {{"build", Application::version()}});
}

// Affects only events sent from now on. The readiness check comes before the hold, so events
// raised before Initialize are dropped, not kept.
void GameAnalytics::HoldUntilConsent() { CurrentState().consentHold.Hold(); }

// Does nothing unless a hold is on. Release ends the hold before it calls back, so Send records
// the kept events instead of holding them again.
void GameAnalytics::SetConsent(bool granted) {
    State& state = CurrentState();
    state.consentHold.Release(
        granted, "GameAnalytics",
        [&state](const std::string& eventId, const nlohmann::json& params) { Send(state, eventId, params); });
}

bool GameAnalytics::IsInitialized() { return CurrentState().initialized; }

std::string_view GameAnalytics::StatusName(GAProgressionStatus status) {
    switch (status) {
        case GAProgressionStatus::Start:
            return "Start";
        case GAProgressionStatus::Complete:
            return "Complete";
        case GAProgressionStatus::Fail:
            return "Fail";
        case GAProgressionStatus::Undefined:
            break;
    }
    return "Undefined";
}

// Accepts 1 to 64 characters: ASCII letters, digits, spaces and a few punctuation marks. The colon
// is left out because it separates the parts of an event id.
bool GameAnalytics::IsValidName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                        c == '-' || c == '_' || c == '.' || c == '(' || c == ')' || c == '!' || c == '?';
        if (!ok) return false;
    }
    return true;
}

// Takes one to five valid names joined by colons. "shop:buy:hat" has three parts and passes;
// "shop::hat" and "shop:" fail on an empty part, and a sixth part fails the count.
bool GameAnalytics::IsValidDesignId(std::string_view eventId) {
    int parts = 0;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = eventId.find(':', start);
        // After a trailing colon, start equals the length; substr allows that and gives an empty
        // part, which the name check refuses.
        std::string_view part = eventId.substr(start, end == std::string_view::npos ? eventId.npos : end - start);
        if (!IsValidName(part) || ++parts > 5) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// Builds the id from the status and the names given: Start with "World1" and "Level2" gives
// "Start:World1:Level2". The same pieces go into the parameters separately, so a reader need not
// split the id.
void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, std::string_view progression01,
                                        std::string_view progression02, std::string_view progression03) {
    const State& state = CurrentState();
    if (!Ready(state, "progression event")) return;
    // The second and third names may be empty, but a third needs a second; otherwise
    // "Start:World1:Boss" could mean either level.
    const bool namesOk = IsValidName(progression01) && (progression02.empty() || IsValidName(progression02)) &&
                         (progression03.empty() || (!progression02.empty() && IsValidName(progression03)));
    if (status == GAProgressionStatus::Undefined || !namesOk) {
        // The name is cut to 80 characters, so an overlong one cannot flood the log.
        Debug::LogWarning("GameAnalytics: progression event dropped: invalid status or name \"" +
                          std::string(progression01.substr(0, 80)) + "\"");
        return;
    }
    std::string eventId = std::string(StatusName(status)) + ":" + std::string(progression01);
    nlohmann::json params = {
        {"category", "progression"}, {"status", StatusName(status)}, {"progression01", progression01}};
    if (!progression02.empty()) {
        eventId += ":" + std::string(progression02);
        params["progression02"] = progression02;
    }
    if (!progression03.empty()) {
        eventId += ":" + std::string(progression03);
        params["progression03"] = progression03;
    }
    Send(state, eventId, params);
}

void GameAnalytics::NewDesignEvent(std::string_view eventName, std::optional<float> eventValue) {
    const State& state = CurrentState();
    if (!Ready(state, "design event")) return;
    if (!IsValidDesignId(eventName)) {
        Debug::LogWarning("GameAnalytics: design event dropped: invalid id \"" + std::string(eventName.substr(0, 80)) +
                          "\"");
        return;
    }
    nlohmann::json params = {{"category", "design"}};
    // The value is written only when one was given, which keeps an event with value 0 distinct
    // from one without a value.
    if (eventValue) params["value"] = *eventValue;
    Send(state, std::string(eventName), params);
}

}  // namespace platform
