/*
 * Answers configuration requests from local settings, using timers instead of a network.
 * initialize() and fetch() record the call, read their delay and queue a lambda on SandboxTimer.
 * The lambda changes the state first and calls Deliver() last, so a receiver that reacts by
 * reading getRemoteConfigs() finds the new values. A fetch succeeds only if initialization has
 * completed by the time it is served, not by the time it is asked.
 */
#include "platform/sdk/SandboxRemoteConfig.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/sdk/SandboxTimer.h"

namespace platform {

namespace {

AnalyticsRecorder& Recorder() { return EngineContext::Current().Get<AnalyticsRecorder>(); }

std::vector<SandboxRemoteConfig::Entry> ServerValues(const nlohmann::json& settings) {
    std::vector<SandboxRemoteConfig::Entry> out;
    auto it = settings.find("values");
    if (it == settings.end() || !it->is_object()) return out;
    // Strings are taken without their quotes, other values as JSON text: "on" gives on, 5 gives 5
    // and true gives true.
    for (auto v = it->begin(); v != it->end(); ++v)
        out.push_back({v.key(), v->is_string() ? v->get<std::string>() : v->dump()});
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return out;
}

}  // namespace

SandboxRemoteConfig& SandboxRemoteConfig::getInstance() { return EngineContext::Current().Get<SandboxRemoteConfig>(); }

// The message is recorded before the receiver is looked up, so the log shows it even when nobody
// gets it.
void SandboxRemoteConfig::Deliver(const char* message) {
    Recorder().Record(kSink, message);
    GameObject* receiver = GameObject::Find(kReceiverObject);
    if (!receiver || !receiver->SendMessage(message))
        Debug::LogWarning(std::string("RemoteConfig: nobody received ") + message + " (no object named " +
                          kReceiverObject + ")");
}

void SandboxRemoteConfig::initialize(int minimumFetchIntervalSeconds) {
    nlohmann::json settings = SandboxSettings::Section(kSection);
    Recorder().Record(kSink, "initialize", {{"minimumFetchIntervalSeconds", minimumFetchIntervalSeconds}});
    minimumFetchInterval_ = std::max(0, minimumFetchIntervalSeconds);
    if (SandboxSettings::Flag(settings, "neverAnswers", false)) return;
    const bool fails = SandboxSettings::Flag(settings, "initializeFails", false);
    initializing_ = true;
    SandboxTimer::After(SandboxSettings::Number(settings, "initializeDelaySeconds", 0.2), [this, fails] {
        initializing_ = false;
        initialized_ = !fails;
        Deliver(fails ? "OnInitializeFailed" : "OnInitializeSucceeded");
    });
}

void SandboxRemoteConfig::fetch() {
    const int request = ++fetchCount_;
    nlohmann::json settings = SandboxSettings::Section(kSection);
    Recorder().Record(kSink, "fetch", {{"request", request}});
    if (SandboxSettings::Flag(settings, "neverAnswers", false)) return;
    SandboxTimer::After(SandboxSettings::Number(settings, "fetchDelaySeconds", 0.8), [this] {
        // Read when served, not when asked: the server may have changed meanwhile.
        nlohmann::json served = SandboxSettings::Section(kSection);
        if (!initialized_ || SandboxSettings::Flag(served, "fetchFails", false)) {
            if (!initialized_) Debug::LogWarning("RemoteConfig: fetch before initialize");
            Deliver("OnFetchFailed");
            return;
        }
        const double now = Time::realtimeSinceStartup();
        // With an interval of 3600 and the last success at 10 s, a fetch served at 15 s is
        // throttled, since 5 < 3600. An interval of 0 never throttles.
        const bool throttled = lastSuccessfulFetch_ >= 0 && now - lastSuccessfulFetch_ < minimumFetchInterval_;
        if (!throttled) {
            values_ = ServerValues(served);
            // Moved only when the settings were really read, so throttled fetches do not prolong
            // the interval.
            lastSuccessfulFetch_ = now;
        }
        Recorder().Record(kSink, "served", {{"throttled", throttled}, {"values", values_.size()}});
        Deliver("OnFetchSucceeded");
    });
}

std::vector<SandboxRemoteConfig::Entry> SandboxRemoteConfig::getRemoteConfigs() const { return values_; }

}  // namespace platform
