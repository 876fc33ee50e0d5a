#pragma once
// Sandbox stand-in for the Facebook SDK as the kit uses it, recorded in the analytics log with the sink
// "facebook".
// Implements: Init with the application id and the kit's options, answered on the main thread after a real-time
// delay by the completion callback (once per run: a second Init is recorded as ignored); an empty application id
// is refused as the SDK refuses it (logged as an error, never initialised, no callback); IsInitialized; the
// data-processing options (the list is kept) and the advertiser-tracking switch.
// Settings ("facebook" in sandbox.json): "initDelaySeconds" (0.4), "neverAnswers" (false).
// Does not: login, sharing, app events, graph requests.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SandboxFacebook {
public:
    static constexpr const char* kSink = "facebook";
    static constexpr const char* kSection = "facebook";

    struct InitOptions {
        bool cookie = true;
        bool logging = true;
        bool status = true;
        bool frictionlessRequests = true;
        std::string locale = "en_US";
    };

    static void Init(std::string_view appId, const InitOptions& options, std::function<void()> onInitComplete);
    static bool IsInitialized();
    static void SetDataProcessingOptions(const std::vector<std::string>& options);
    static void SetAdvertiserTrackingEnabled(bool enabled);

    // What was set last (nothing before the first call).
    static std::optional<std::vector<std::string>> DataProcessingOptions();
    static std::optional<bool> AdvertiserTrackingEnabled();
};

}  // namespace platform
