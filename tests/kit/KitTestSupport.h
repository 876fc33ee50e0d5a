#pragma once
// One launch of the program for the kit's tests: a fresh engine context on a data folder later launches may share,
// the framework's service host with the privacy services (the kit's consent source), the kit's local
// configuration written as a property list, and the sandbox's sections in memory. Start-up tests put a recording
// ads provider in place of the mediation provider to see the order of its calls; everything else is the real kit
// over the sandbox SDKs, and what they were asked is read back from the analytics log.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/privacy/PrivacyTestSupport.h"
#include "kit/KitServices.h"
#include "kit/QXSDK.h"
#include "kit/providers/AdsProviderFactory.h"
#include "kit/providers/IAdsProvider.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxAttribution.h"
#include "platform/sdk/SandboxDevice.h"
#include "platform/sdk/SandboxFirebase.h"
#include "platform/sdk/SandboxRemoteConfig.h"
#include "platform/sdk/SandboxSettings.h"

namespace Halvane::HyperCasual::test {

namespace privacy = Tessaril::Privacy;

// Records what the start-up asks of the ads provider in the analytics log (sink "ads_provider"), so it reads in
// order with the SDKs' own records.
class RecordingAdsProvider : public platform::Behaviour, public IAdsProvider {
public:
    static constexpr const char* kSink = "ads_provider";

#define KIT_TEST_EVENT(name, ...)                                     \
    platform::Event<__VA_ARGS__>& name() override { return name##_; } \
    platform::Event<__VA_ARGS__> name##_;
    ADS_PROVIDER_EVENTS(KIT_TEST_EVENT)
#undef KIT_TEST_EVENT

    void Initialize(bool autoInterstitialCaching) override {
        Record("Initialize", {{"autoInterstitialCaching", autoInterstitialCaching}});
    }
    void SetConsent(bool hasConsent) override { Record("SetConsent", {{"hasConsent", hasConsent}}); }
    void StartCachingInterstitial() override { Record("StartCachingInterstitial", {}); }
    bool IsInterstitialReady(const std::string&) override { return false; }
    void ShowAdWithLocation(const std::string&) override {}
    bool IsVideoAvailable(const std::string&) override { return false; }
    bool IsVideoShowed() override { return false; }
    void ShowVideo(const std::string&) override {}
    void ShowBanner() override { BannerShowEvent_.Invoke(); }
    void HideBanner() override { BannerHideEvent_.Invoke(); }

    static void Install() {
        AdsProviderFactory::Register(AndroidUtils::Storefront::GooglePlayStore, [](platform::GameObject& root) {
            auto& child =
                platform::GameObject::Create(AdsProviderFactory::MediationProviderTypeName, &root.transform());
            return static_cast<IAdsProvider*>(&child.AddComponent<RecordingAdsProvider>());
        });
    }

private:
    static void Record(const char* name, nlohmann::json params) {
        platform::EngineContext::Current().Get<platform::AnalyticsRecorder>().Record(kSink, name, params);
    }
};

// The local configuration as a property list of text values.
inline std::string PropertyListOf(const std::map<std::string, std::string>& values) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : values) xml += "  <key>" + key + "</key>\n  <string>" + value + "</string>\n";
    return xml + "</dict>\n</plist>\n";
}

inline const std::map<std::string, std::string> kLocalConfiguration = {{"AppsFlyer_appId", "com.halvane.dunmere"},
                                                                       {"AppsFlyer_devKey", "test-dev-key"},
                                                                       {"appId", "com.halvane.dunmere"},
                                                                       {"Facebook_appId", "fb-test-app"}};

// Fast sandbox answers: remote config within half a second, conversion data after one second.
inline nlohmann::json RemoteConfigSandbox(nlohmann::json values = nlohmann::json::object()) {
    return {{"initializeDelaySeconds", 0.1}, {"fetchDelaySeconds", 0.3}, {"values", std::move(values)}};
}
inline nlohmann::json AttributionSandbox() {
    return {{"conversionDelaySeconds", 1.0},
            {"conversionData", {{"af_status", "Non-organic"}, {"media_source", "net_a"}, {"campaign", "spring"}}}};
}

class KitLaunch : public privacy::test::Launch {
public:
    // `statuses`: consent answers stored by an earlier launch (none: the popup asks).
    KitLaunch(const std::filesystem::path& dir, const std::map<std::string, std::string>& local = kLocalConfiguration,
              bool popupNeverAnswered = false, std::map<privacy::ConsentType, privacy::ConsentStatus> statuses = {})
        : Launch(dir, privacy::test::Document(privacy::test::ShippedConsentNode()),
                 privacy::test::Sandbox(false, popupNeverAnswered)) {
        std::filesystem::path plist = dir / "Resources" / "Android" / "AndroidConfiguration.plist";
        std::filesystem::create_directories(plist.parent_path());
        std::ofstream(plist, std::ios::binary | std::ios::trunc) << PropertyListOf(local);
        for (const auto& [type, status] : statuses)
            platform::Prefs::SetInt("consent_status_" + privacy::ToString(type), static_cast<int>(status));
        platform::SandboxSettings::SetOverride(platform::SandboxRemoteConfig::kSection, RemoteConfigSandbox());
        platform::SandboxSettings::SetOverride(platform::SandboxAttribution::kSection, AttributionSandbox());
        platform::SandboxSettings::SetOverride(platform::SandboxDevice::kSection, nlohmann::json::object());
        RecordingAdsProvider::Install();
        // The program's services: the framework's core and privacy ones and the kit's own.
        auto registry = std::make_shared<Tessaril::ServiceRegistry>();
        registry->RegisterCoreServices();
        Tessaril::Privacy::PrivacyServices::Register(*registry);
        KitServices::Register(*registry);
        Tessaril::Core::SetServiceRegistry(registry);
        initSubscription =
            QXSDK::InitializationStartEvent().Add([this] { initStartedAt = platform::Time::realtimeSinceStartup(); });
    }

    // The host first, then the kit, as the application starts them.
    void StartAll() {
        Start();
        QXSDK::StartQXSDK();
    }

    std::vector<platform::AnalyticsRecorder::Row> Rows(std::string_view sink = {}) {
        return context.Get<platform::AnalyticsRecorder>().Rows(sink);
    }
    // "sink:name" of every row of the given sinks, in recording order.
    std::vector<std::string> Timeline(const std::vector<std::string>& sinks) {
        std::vector<std::string> out;
        for (const auto& row : Rows())
            if (std::find(sinks.begin(), sinks.end(), row.sink) != sinks.end())
                out.push_back(row.sink + ":" + row.name);
        return out;
    }
    std::vector<nlohmann::json> Params(std::string_view sink, std::string_view name) {
        std::vector<nlohmann::json> out;
        for (const auto& row : context.Get<platform::AnalyticsRecorder>().Rows(sink, name)) out.push_back(row.params);
        return out;
    }
    static bool Exists(const char* name) { return platform::GameObject::Find(name) != nullptr; }

    float initStartedAt = -1;  // real time of InitializationStartEvent
    platform::Subscription initSubscription;
};

}  // namespace Halvane::HyperCasual::test
