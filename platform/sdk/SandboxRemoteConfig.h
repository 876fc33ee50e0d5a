#pragma once
// Sandbox stand-in for the kit's native remote-configuration class: a Firebase Remote Config client that answers
// by messages to the scene object named "FirebaseRemoteConfig", as the native side does.
// Implements: getInstance() (one per engine context); initialize(minimumFetchIntervalSeconds) answered with
// "OnInitializeSucceeded" (or "OnInitializeFailed") after a real-time delay; fetch() answered with
// "OnFetchSucceeded" or "OnFetchFailed" after a delay, the fetched values taken from the "values" object of the
// settings at the moment the fetch is served (so a test can change the server's values between fetches); a
// fetch within the minimum interval of the last successful one is served from the values already held, as the
// SDK's throttle does; fetch() before initialize() fails. getRemoteConfigs() gives the held key-value pairs in
// key order. Every call and answer is recorded in the analytics log (sink "remote_config"). A message to an
// object that does not exist is logged as a warning and lost.
// Settings ("remoteConfig" in sandbox.json): "initializeDelaySeconds" (0.2), "fetchDelaySeconds" (0.8),
// "initializeFails" (false), "fetchFails" (false), "neverAnswers" (false: true leaves every call unanswered),
// "values" (object; strings as they are, other JSON values in their JSON text).
// Does not: persist the values across launches, talk to a server, conditions or A/B experiments.
#include <string>
#include <vector>

namespace platform {

class SandboxRemoteConfig {
public:
    static constexpr const char* kSink = "remote_config";
    static constexpr const char* kSection = "remoteConfig";
    static constexpr const char* kReceiverObject = "FirebaseRemoteConfig";

    struct Entry {
        std::string key;
        std::string value;
    };

    static SandboxRemoteConfig& getInstance();

    void initialize(int minimumFetchIntervalSeconds);
    void fetch();
    std::vector<Entry> getRemoteConfigs() const;

    bool initialized() const { return initialized_; }
    int minimumFetchIntervalSeconds() const { return minimumFetchInterval_; }
    int fetchCount() const { return fetchCount_; }

private:
    void Deliver(const char* message);

    bool initialized_ = false;
    bool initializing_ = false;
    int minimumFetchInterval_ = 0;
    int fetchCount_ = 0;
    double lastSuccessfulFetch_ = -1;  // realtimeSinceStartup; < 0: none yet
    std::vector<Entry> values_;
};

}  // namespace platform
