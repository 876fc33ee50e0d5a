/*
 * Simulates the Facebook SDK's start-up and keeps the privacy switches given to it. Init() moves
 * from not started to started, then to initialized when the SandboxTimer delay ends and the
 * callback runs. The state belongs to the current engine context. The switches do not depend on
 * Init() and may be set before it.
 */
#include "platform/sdk/SandboxFacebook.h"

#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/sdk/SandboxTimer.h"

namespace platform {

namespace {

// Two flags separate a pending Init() from a finished one. The optionals separate "never set" from
// an empty list or false.
struct FacebookState {
    bool initStarted = false;
    bool initialized = false;
    std::optional<std::vector<std::string>> dataProcessingOptions;
    std::optional<bool> advertiserTracking;
};

FacebookState& State() { return EngineContext::Current().Get<FacebookState>(); }
AnalyticsRecorder& Recorder() { return EngineContext::Current().Get<AnalyticsRecorder>(); }

}  // namespace

void SandboxFacebook::Init(std::string_view appId, const InitOptions& options, std::function<void()> onInitComplete) {
    FacebookState& state = State();
    // Covers both a pending and a finished start. The second caller's callback is dropped, so it
    // must not wait for it.
    if (state.initStarted) {
        Recorder().Record(kSink, "Init", {{"ignored", true}});
        return;
    }
    Recorder().Record(kSink, "Init",
                      {{"appId", appId},
                       {"cookie", options.cookie},
                       {"logging", options.logging},
                       {"status", options.status},
                       {"frictionlessRequests", options.frictionlessRequests},
                       {"locale", options.locale}});
    // Checked before initStarted is set, so a later Init() with a real id can still go through.
    if (appId.empty()) {
        Debug::LogError("Facebook: no application id; the SDK is not initialised");
        return;
    }
    state.initStarted = true;
    nlohmann::json settings = SandboxSettings::Section(kSection);
    // Leaves the start pending for good: IsInitialized() stays false and further Init() calls are
    // ignored.
    if (SandboxSettings::Flag(settings, "neverAnswers", false)) return;
    SandboxTimer::After(SandboxSettings::Number(settings, "initDelaySeconds", 0.4),
                        [callback = std::move(onInitComplete)] {
                            // Set before the callback, which can therefore rely on IsInitialized()
                            // being true. The state is looked up again here instead of holding a
                            // reference across the delay.
                            State().initialized = true;
                            Recorder().Record(kSink, "OnInitComplete");
                            if (callback) callback();
                        });
}

bool SandboxFacebook::IsInitialized() { return State().initialized; }

void SandboxFacebook::SetDataProcessingOptions(const std::vector<std::string>& options) {
    // Replaces the earlier list rather than adding to it. An empty list is kept as a value,
    // distinct from never having called this.
    State().dataProcessingOptions = options;
    Recorder().Record(kSink, "SetDataProcessingOptions", {{"options", options}});
}

void SandboxFacebook::SetAdvertiserTrackingEnabled(bool enabled) {
    State().advertiserTracking = enabled;
    Recorder().Record(kSink, "SetAdvertiserTrackingEnabled", {{"enabled", enabled}});
}

std::optional<std::vector<std::string>> SandboxFacebook::DataProcessingOptions() {
    return State().dataProcessingOptions;
}

std::optional<bool> SandboxFacebook::AdvertiserTrackingEnabled() { return State().advertiserTracking; }

}  // namespace platform
