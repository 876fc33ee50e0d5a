#pragma once
// Sandbox stand-in for the crash-reporting SDK, recorded in the analytics log with the sink "crashlytics".
// Implements: custom keys (the latest value per key, at most 64 keys as the SDK keeps), log messages, the user
// id, non-fatal exceptions and the collection switch (on by default). While collection is off, calls are still
// recorded but marked "collected": false, since the SDK keeps nothing to send.
// Does not: catch real crashes, upload reports, keep anything across launches.
#include <map>
#include <string>
#include <string_view>

namespace platform {

class SandboxCrashlytics {
public:
    static constexpr const char* kSink = "crashlytics";
    static constexpr std::size_t kMaxCustomKeys = 64;

    static void SetCustomKey(std::string_view key, std::string_view value);
    static void Log(std::string_view message);
    static void SetUserId(std::string_view id);
    static void LogException(std::string_view description);
    static void SetCrashlyticsCollectionEnabled(bool enabled);

    static bool IsCollectionEnabled();
    static std::map<std::string, std::string, std::less<>> CustomKeys();
};

}  // namespace platform
