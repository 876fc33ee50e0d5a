/*
 * Answers requests for a push messaging token after a delay, recording the request and its
 * outcome. The first success creates the token in the engine context's MessagingState, and later
 * successes return the same one.
 */
#include "platform/sdk/SandboxMessaging.h"

#include <random>

#include <fmt/format.h>

#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/sdk/SandboxTimer.h"

namespace platform {

namespace {

struct MessagingState {
    std::string token;
};

std::string NewToken() {
    std::random_device device;
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
    std::string token;
    while (token.size() < 64) token += fmt::format("{:016x}", generator());
    // Four turns give 64 digits; with the 7-character marker after the first 22, the token is 71
    // characters long.
    return token.substr(0, 22) + ":APA91b" + token.substr(22);
}

}  // namespace

void SandboxMessaging::GetToken(std::function<void(const std::string&)> done) {
    AnalyticsRecorder& recorder = EngineContext::Current().Get<AnalyticsRecorder>();
    recorder.Record(kSink, "getToken");
    const nlohmann::json settings = SandboxSettings::Section(kSection);
    // The request is recorded, but `done` is never called, so callers cannot rely on an answer.
    if (SandboxSettings::Flag(settings, "neverAnswers", false)) return;
    const bool fails = SandboxSettings::Flag(settings, "tokenFails", false);
    SandboxTimer::After(SandboxSettings::Number(settings, "tokenDelaySeconds", 0.6), [fails, done = std::move(done)] {
        AnalyticsRecorder& rec = EngineContext::Current().Get<AnalyticsRecorder>();
        if (fails) {
            rec.Record(kSink, "tokenFailed");
            // A failure is an empty string and leaves a token from an earlier success in place.
            if (done) done("");
            return;
        }
        MessagingState& state = EngineContext::Current().Get<MessagingState>();
        if (state.token.empty()) state.token = NewToken();
        // Only the length is logged, not the token.
        rec.Record(kSink, "tokenReceived", {{"tokenLength", state.token.size()}});
        if (done) done(state.token);
    });
}

}  // namespace platform
