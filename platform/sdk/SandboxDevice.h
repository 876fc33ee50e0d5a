#pragma once
// Sandbox stand-in for what the kit asks of the Android device: its native utility class (Huawei-services-only
// check, ISO country), the installed application's package name (its store build), the current activity's display
// metrics, the package manager's launch intents, system settings screens, and the network, through a connectivity probe
// that answers like a web GET. Implements: the answers from the "device" section of sandbox.json, read at every call;
// the probe answers on the main thread after a real-time delay with a network error when the network is off, else the
// configured status; settings screens are recorded (nothing opens headless). Every call is recorded in the analytics
// log (sink "device"). Settings ("device"): "hmsOnly" (false), "packageName" (the build's identifier; the Huawei
// build's ends with
// ".huawei"), "isoCountry" ("USA", ISO 3166-1 alpha-3), "widthPixels" (1080),
// "heightPixels" (2340), "xdpi" and "ydpi" (420; 0 or missing metrics make the read fail), "installedPackages"
// (array of names), "networkReachable" (true), "probeStatus" (200), "probeDelaySeconds" (0.15).
// Does not: a real network request, other intents, other system facts.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class SandboxDevice {
public:
    static constexpr const char* kSink = "device";
    static constexpr const char* kSection = "device";

    struct DisplayMetrics {
        int widthPixels = 0;
        int heightPixels = 0;
        float xdpi = 0;
        float ydpi = 0;
    };
    struct ProbeResult {
        bool networkError = false;
        int status = 0;  // HTTP status; 0 with a network error
    };

    static bool IsHmsOnly();
    static std::string getPackageName();
    static std::string getISOCountry();
    // Nothing when the metrics cannot be read.
    static std::optional<DisplayMetrics> GetDisplayMetrics();
    static bool HasLaunchIntent(std::string_view packageName);
    static void StartSettingsActivity(std::string_view action);
    static void ProbeConnectivity(std::string_view url, std::function<void(const ProbeResult&)> callback);
};

}  // namespace platform
