#pragma once
// The bridge to the native remote-configuration component: initialises it, asks it to fetch, keeps the last
// fetched key-value set in memory and raises events when initialisation and fetches finish. It lives on the
// kit's child object "FirebaseRemoteConfig", the name the native side sends its callbacks to.
#include <map>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace Halvane::HyperCasual {

class FirebaseRemoteConfig : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "FirebaseRemoteConfig";
    static constexpr int MinimumFetchIntervalSeconds = 3600;

    // Per-context static state of the bridge.
    struct State {
        platform::Ref<FirebaseRemoteConfig> instance;
        bool FirebaseConfigInitialized = false;
        bool firebaseConfigReady = false;    // after a successful (or forced) fetch
        bool firebaseConfigFetched = false;  // after any finished fetch
        platform::Event<> FirebaseRemoteConfigInitializedSuccessfulEvent;
        platform::Event<> FirebaseRemoteConfigInitializedFailEvent;  // declared, never raised
        platform::Event<> FirebaseRemoteConfigFetchedSuccessfulEvent;
        platform::Event<> FirebaseRemoteConfigForceFetchedSuccessfulEvent;
        platform::Event<> FirebaseRemoteConfigFetchedFailEvent;
    };
    static State& Static();

    static void Initialize();
    static void TestMode();
    static void FetchFirebaseRemoteConfig();
    // "" when there is no instance or no such key.
    static std::string GetValueForKey(std::string_view key);

    static bool FirebaseConfigReady() { return Static().firebaseConfigReady; }
    static bool FirebaseConfigFetched() { return Static().firebaseConfigFetched; }
    static bool FirebaseConfigInitialized() { return Static().FirebaseConfigInitialized; }

    static platform::Event<>& FirebaseRemoteConfigInitializedSuccessfulEvent() {
        return Static().FirebaseRemoteConfigInitializedSuccessfulEvent;
    }
    static platform::Event<>& FirebaseRemoteConfigInitializedFailEvent() {
        return Static().FirebaseRemoteConfigInitializedFailEvent;
    }
    static platform::Event<>& FirebaseRemoteConfigFetchedSuccessfulEvent() {
        return Static().FirebaseRemoteConfigFetchedSuccessfulEvent;
    }
    static platform::Event<>& FirebaseRemoteConfigForceFetchedSuccessfulEvent() {
        return Static().FirebaseRemoteConfigForceFetchedSuccessfulEvent;
    }
    static platform::Event<>& FirebaseRemoteConfigFetchedFailEvent() {
        return Static().FirebaseRemoteConfigFetchedFailEvent;
    }

    // Native callbacks (also reachable as messages to the object).
    void OnInitializeSucceeded();
    void OnFetchFailed();
    void OnFetchSucceeded();
    void OnForceFetchSucceeded();
    void ConfigJsonReceiver(std::string_view json);

    bool OnMessage(std::string_view message, std::string_view argument) override;

    const std::map<std::string, std::string, std::less<>>& remoteConfigs() const { return remoteConfigs_; }

protected:
    void Awake() override;

private:
    static void InitializeNative(int minimumFetchIntervalSeconds);
    void GetRemoteConfigData();

    std::map<std::string, std::string, std::less<>> remoteConfigs_;
};

}  // namespace Halvane::HyperCasual
