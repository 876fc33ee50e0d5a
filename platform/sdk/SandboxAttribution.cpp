/*
 * Plays the attribution SDK's side of the conversation and records the calls that change its state
 * or ask it to act. The expected order is initSDK(), then start(), which schedules one conversion
 * answer through SandboxTimer to the listener given earlier. Keys, flags and additional data live
 * in an instance held by the current engine context. The installation id is separate: it is kept
 * in Prefs and needs no initialisation.
 */
#include "platform/sdk/SandboxAttribution.h"

#include <chrono>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/sdk/SandboxTimer.h"
#include "platform/storage/Prefs.h"

namespace platform {

namespace {

AnalyticsRecorder& Recorder() { return EngineContext::Current().Get<AnalyticsRecorder>(); }

// Only letters, digits and . _ - in a store link's parts, so a campaign cannot smuggle in other parameters.
std::string Sanitized(std::string_view text) {
    // Other characters are dropped, not escaped: "a&b=c" becomes "abc".
    std::string out;
    for (char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
            c == '-')
            out += c;
    return out;
}

}  // namespace

SandboxAttribution& SandboxAttribution::getInstance() { return EngineContext::Current().Get<SandboxAttribution>(); }

// A further call replaces the key, the application id and the listener but leaves started_ alone,
// so it does not allow a second start. The caller must keep the listener alive, since the weak
// pointer here does not.
void SandboxAttribution::initSDK(std::string_view devKey, std::string_view appId,
                                 const std::shared_ptr<Listener>& listener) {
    devKey_ = std::string(devKey);
    appId_ = std::string(appId);
    listener_ = listener;
    initialized_ = true;
    // The dev key is a secret: only whether one was given is recorded.
    Recorder().Record(kSink, "initSDK", {{"appId", appId}, {"hasDevKey", !devKey.empty()}});
}

void SandboxAttribution::setCustomerUserId(std::string_view id) {
    customerUserId_ = std::string(id);
    Recorder().Record(kSink, "setCustomerUserId", {{"id", id}});
}

// Passes three gates in order: initialised, has a dev key, not yet started. Past them it schedules
// at most one answer.
void SandboxAttribution::start() {
    if (!initialized_) {
        Debug::LogWarning("AppsFlyer: start() before initSDK(); ignored");
        Recorder().Record(kSink, "start", {{"ignored", true}});
        return;
    }
    // started_ is still false here, so start() can succeed later, once initSDK() has supplied a
    // key.
    if (devKey_.empty()) {
        Debug::LogError("AppsFlyer: no dev key; the SDK does not start");
        Recorder().Record(kSink, "start", {{"failed", true}});
        return;
    }
    if (started_) {
        Recorder().Record(kSink, "start", {{"ignored", true}});
        return;
    }
    // Set before the settings are read, so an SDK configured never to answer still counts as
    // started and later calls are ignored.
    started_ = true;
    nlohmann::json settings = SandboxSettings::Section(kSection);
    Recorder().Record(kSink, "start", {{"appId", appId_}});
    if (SandboxSettings::Flag(settings, "neverAnswers", false)) return;
    std::string error = SandboxSettings::Text(settings, "conversionError", "");
    nlohmann::json data = nlohmann::json{{"af_status", "Organic"}, {"is_first_launch", true}};
    // A configured object replaces the default data whole. With {"campaign": "x"}, af_status and
    // is_first_launch are absent from the answer.
    if (auto it = settings.find("conversionData"); it != settings.end() && it->is_object()) data = *it;
    // Error and data are captured as text now, so later settings changes do not alter this answer.
    // The callback also captures this, so the instance must still exist when the timer fires.
    SandboxTimer::After(SandboxSettings::Number(settings, "conversionDelaySeconds", 1.5),
                        [this, error = std::move(error), text = data.dump()] {
                            // Locked when the answer is due and held through the call, so the
                            // listener cannot be destroyed midway. If it has already gone, the
                            // answer is recorded with "delivered" false and dropped.
                            std::shared_ptr<Listener> listener = listener_.lock();
                            // Recorded before the listener runs, so whatever the listener records
                            // in turn follows this entry in the log.
                            Recorder().Record(
                                kSink, error.empty() ? "onConversionDataSuccess" : "onConversionDataFail",
                                {{"data", error.empty() ? text : error}, {"delivered", listener != nullptr}});
                            if (!listener) return;
                            if (error.empty())
                                listener->onConversionDataSuccess(text);
                            else
                                listener->onConversionDataFail(error);
                        });
}

// Merges by key: {a: 1} followed by {a: 2, b: 3} leaves a = 2 and b = 3. The log entry holds this
// call's pairs, not the merged map.
void SandboxAttribution::setAdditionalData(const std::map<std::string, std::string>& data) {
    for (const auto& [key, value] : data) additionalData_[key] = value;
    Recorder().Record(kSink, "setAdditionalData", {{"data", data}});
}

void SandboxAttribution::updateServerUninstallToken(std::string_view token) {
    // A push token identifies the device: recorded by length only.
    Recorder().Record(kSink, "updateServerUninstallToken", {{"tokenLength", token.size()}});
}

void SandboxAttribution::attributeAndOpenStore(std::string_view appId, std::string_view campaign,
                                               const std::map<std::string, std::string>& parameters) {
    Recorder().Record(kSink, "attributeAndOpenStore",
                      {{"appId", appId}, {"campaign", campaign}, {"parameters", parameters}});
    // The link gets the sanitised parts while the log keeps the raw ones. Campaign "spring sale"
    // gives the referrer af_campaign_springsale; the extra parameters are recorded but not put in
    // the link.
    std::string url = "market://details?id=" + Sanitized(appId);
    if (!campaign.empty()) url += "&referrer=af_campaign_" + Sanitized(campaign);
    Application::OpenURL(url);
}

std::string SandboxAttribution::getAppsFlyerId() const {
    static constexpr const char* kDeviceIdKey = "appsflyer_device_id";
    // A stored id wins over everything below, so a changed seed has no effect until the stored
    // value is gone.
    std::string id = Prefs::GetString(kDeviceIdKey);
    if (!id.empty()) return id;
    // The SDK's form: install time in milliseconds, a dash, a random number. A headless run is reproducible from
    // its seed, so there the install is the simulated clock's start and the number comes from the seed.
    int64_t ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    uint64_t random = 0;
    // Without a current context this takes the random branch, as a windowed run does.
    const EngineContext* ctx = EngineContext::TryCurrent();
    if (ctx && ctx->options().headless) {
        ms = 1'700'000'000'000;
        std::mt19937_64 seeded(ctx->options().seed);
        random = seeded() % 10000000000000000000ull;
    } else {
        std::random_device device;
        // Two draws supply the high and low 32 bits; the cast comes first because shifting a
        // 32-bit value by 32 would be undefined.
        random = (static_cast<uint64_t>(device()) << 32 | device()) % 10000000000000000000ull;
    }
    id = std::to_string(ms) + "-" + std::to_string(random);
    // Stored before returning, so later calls give the same id. This makes a const method write to
    // Prefs.
    Prefs::SetString(kDeviceIdKey, id);
    return id;
}

}  // namespace platform
