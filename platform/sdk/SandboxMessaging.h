#pragma once
// Sandbox stand-in for the push-messaging SDK (the device's registration token, which attribution uses to measure
// uninstalls). Implements: GetToken answered on the main thread after a real-time delay with this device's token
// (random, the same for every request of a launch), or with a failure when told to, or never; every call and answer
// recorded in the analytics log (sink "messaging"), the token by its length only (it identifies the device).
// Settings ("messaging" in sandbox.json): "tokenDelaySeconds" (0.6, >= 0), "tokenFails" (false), "neverAnswers"
// (false).
// Does not: deliver messages, show notifications, refresh or delete tokens, keep the token across launches.
#include <functional>
#include <string>

namespace platform {

class SandboxMessaging {
public:
    static constexpr const char* kSink = "messaging";
    static constexpr const char* kSection = "messaging";

    // `done(token)`: the token, or "" when it could not be obtained.
    static void GetToken(std::function<void(const std::string&)> done);
};

}  // namespace platform
