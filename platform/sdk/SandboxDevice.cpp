/*
 * Answers questions about the device from the sandbox settings and records each question with its
 * outcome. Most answers are immediate: read the setting, fall back to a default, record, return.
 * The connectivity probe is the exception, as it settles its result at the call and delivers it
 * later through SandboxTimer. No state is kept between calls.
 */
#include "platform/sdk/SandboxDevice.h"

#include <nlohmann/json.hpp>

#include "platform/app/Application.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/sdk/SandboxTimer.h"

namespace platform {

namespace {

AnalyticsRecorder& Recorder() { return EngineContext::Current().Get<AnalyticsRecorder>(); }
nlohmann::json Settings() { return SandboxSettings::Section(SandboxDevice::kSection); }

}  // namespace

bool SandboxDevice::IsHmsOnly() {
    const bool value = SandboxSettings::Flag(Settings(), "hmsOnly", false);
    Recorder().Record(kSink, "IsHmsOnly", {{"result", value}});
    return value;
}

std::string SandboxDevice::getPackageName() {
    // The fallback is the running application's own identifier, so an unconfigured sandbox reports
    // the build as itself.
    std::string value = SandboxSettings::Text(Settings(), "packageName", Application::identifier());
    Recorder().Record(kSink, "getPackageName", {{"result", value}});
    return value;
}

std::string SandboxDevice::getISOCountry() {
    std::string value = SandboxSettings::Text(Settings(), "isoCountry", "USA");
    Recorder().Record(kSink, "getISOCountry", {{"result", value}});
    return value;
}

std::optional<SandboxDevice::DisplayMetrics> SandboxDevice::GetDisplayMetrics() {
    nlohmann::json s = Settings();
    DisplayMetrics m;
    // The cast drops fractions before the check below, so a width of 0.5 becomes 0 and fails the
    // read.
    m.widthPixels = static_cast<int>(SandboxSettings::Number(s, "widthPixels", 1080));
    m.heightPixels = static_cast<int>(SandboxSettings::Number(s, "heightPixels", 2340));
    m.xdpi = static_cast<float>(SandboxSettings::Number(s, "xdpi", 420));
    m.ydpi = static_cast<float>(SandboxSettings::Number(s, "ydpi", 420));
    // One non-positive value fails the whole read. The values are recorded even then, so the log
    // shows which one was at fault.
    const bool ok = m.widthPixels > 0 && m.heightPixels > 0 && m.xdpi > 0 && m.ydpi > 0;
    Recorder().Record(kSink, "getDisplayMetrics",
                      {{"ok", ok},
                       {"widthPixels", m.widthPixels},
                       {"heightPixels", m.heightPixels},
                       {"xdpi", m.xdpi},
                       {"ydpi", m.ydpi}});
    if (!ok) return std::nullopt;
    return m;
}

bool SandboxDevice::HasLaunchIntent(std::string_view packageName) {
    bool found = false;
    nlohmann::json s = Settings();
    // A missing or non-array list means no package is installed. Entries that are not strings are
    // skipped, and names must match exactly, including case.
    if (auto it = s.find("installedPackages"); it != s.end() && it->is_array())
        for (const auto& p : *it)
            if (p.is_string() && p.get<std::string>() == packageName) found = true;
    Recorder().Record(kSink, "getLaunchIntentForPackage", {{"package", packageName}, {"found", found}});
    return found;
}

void SandboxDevice::StartSettingsActivity(std::string_view action) {
    Recorder().Record(kSink, "startActivity", {{"action", action}});
}

// The request is logged at once and its answer after the delay. The url is recorded but has no
// influence on the result.
void SandboxDevice::ProbeConnectivity(std::string_view url, std::function<void(const ProbeResult&)> callback) {
    nlohmann::json s = Settings();
    ProbeResult result;
    result.networkError = !SandboxSettings::Flag(s, "networkReachable", true);
    // A network error forces status 0, whatever probeStatus says, so callers can tell it from an
    // HTTP reply.
    result.status = result.networkError ? 0 : static_cast<int>(SandboxSettings::Number(s, "probeStatus", 200));
    Recorder().Record(kSink, "GET", {{"url", url}});
    // The result is captured by value, so changing the settings during the delay does not affect a
    // probe already under way.
    SandboxTimer::After(SandboxSettings::Number(s, "probeDelaySeconds", 0.15), [callback = std::move(callback),
                                                                                result] {
        Recorder().Record(kSink, "GET answered", {{"networkError", result.networkError}, {"status", result.status}});
        // An empty callback is allowed; the answer is then just recorded.
        if (callback) callback(result);
    });
}

}  // namespace platform
