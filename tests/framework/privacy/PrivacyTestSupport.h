#pragma once
// One launch of the program for the privacy tests: a fresh engine context on a data folder that later launches
// may share (key-value store, analytics log and advertising identifier live there), the configuration document
// written into it, the sandbox's privacy section in memory, and a service host with the privacy services.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/core/ConfigTools.h"
#include "framework/core/Core.h"
#include "framework/core/ServiceRegistry.h"
#include "framework/privacy/ConsentService.h"
#include "framework/privacy/PrivacyServices.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Time.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/NativePrivacyPopup.h"
#include "platform/sdk/PrivacySandbox.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"

namespace Tessaril::Privacy::test {

inline const std::string kPolicyView = "Tessaril.Privacy.PrivacyPolicyView";
inline const std::string kAdIdView = "Tessaril.Privacy.AdvertisingIdentifierConsentView";
inline const std::string kKeyValueStore = "Tessaril.Privacy.KeyValueStoreConsentStatusData";

inline nlohmann::json ViewConfig(ConsentType types, const std::string& view, bool automatic) {
    return {{"consentType", static_cast<int>(types)},
            {"consentViewTypeName", view},
            {"askForConsentAutomatically", automatic}};
}

// The shipped arrangement: privacy policy and analytics through the popup, the advertising identifier through its
// view, both asked automatically, statuses in the key-value store.
inline nlohmann::json ShippedConsentNode() {
    return {{"consentTypeViewConfigurations",
             {ViewConfig(ConsentType::PrivacyPolicy | ConsentType::Analytics, kPolicyView, true),
              ViewConfig(ConsentType::AdvertisingIdentifier, kAdIdView, true)}},
            {"consentStatusDataTypeName", kKeyValueStore}};
}

inline const nlohmann::json kAllToConsole = {{"outputType", "Tessaril.FilteredLogger.EngineConsoleOutput"},
                                             {"typeFilter", 7},
                                             {"autogenerateCategories", false}};

inline nlohmann::json Document(const nlohmann::json& consentNode) {
    nlohmann::json doc = {{"core_applicationMetadata",
                           {{"privacyPolicyUrl", "https://halvane.games/legal/privacy"},
                            {"termsOfServiceUrl", "https://halvane.games/legal/terms"},
                            {"localizedUrls",
                             {{{"isoLanguageCode", "DE"},
                               {"privacyPolicyUrl", "https://halvane.games/de/datenschutz"},
                               {"termsOfServiceUrl", "https://halvane.games/de/nutzungsbedingungen"}}}}}},
                          {"core.default_pp_screen", {{"pauseAppWhenDisplayingPopup", true}}},
                          // Every severity to the engine's log, which the tests capture.
                          {"logger",
                           {{"releaseBuildFilterSettings", kAllToConsole},
                            {"devBuildFilterSettings", kAllToConsole},
                            {"editorFilterSettings", kAllToConsole}}}};
    if (!consentNode.is_null()) doc["consent"] = consentNode;
    return doc;
}

// Popup accepted after one real second, identifier answered after a quarter second, tracking not limited.
inline nlohmann::json Sandbox(bool limitAdTracking = false, bool popupNeverAnswered = false) {
    return {{"popup", {{"acceptAfterSeconds", 1.0}, {"neverAnswered", popupNeverAnswered}}},
            {"advertisingIdentifier", {{"limitAdTracking", limitAdTracking}, {"answerDelaySeconds", 0.25}}}};
}

class Launch {
public:
    Launch(const std::filesystem::path& dataDir, const nlohmann::json& document, const nlohmann::json& sandbox) {
        platform::Debug::SetPrintToStderr(false);
        platform::Application::SetDataDirectory(dataDir);
        context.Set<platform::KeyValueStore>(platform::KeyValueStore::OpenSqlite(dataDir / "prefs.db"));
        std::filesystem::path config = dataDir / "Resources" / "Core" / "config.json";
        std::filesystem::create_directories(config.parent_path());
        std::ofstream(config, std::ios::binary | std::ios::trunc) << document.dump(2);
        platform::Resources::SetRoot(dataDir / "Resources");
        ConfigTools::ResetConfigCache();
        platform::PrivacySandbox::SetOverride(sandbox);
        auto registry = std::make_shared<ServiceRegistry>();
        registry->RegisterCoreServices();
        PrivacyServices::Register(*registry);
        Core::SetServiceRegistry(registry);
    }
    ~Launch() {
        if (Core::IsInitialized()) Core::Deinitialize();
    }

    // Starts the host and listens to the consent service's changes.
    void Start() {
        Core::Initialize([this](bool ok) { started = ok; });
        if (auto* consent = Consent())
            changesSubscription = consent->ConsentStatusChanged().Add(
                [this](ConsentType type, ConsentStatus status) { changes.emplace_back(type, status); });
    }

    static ConsentService* Consent() { return dynamic_cast<ConsentService*>(Core::GetService<IConsentService>()); }

    // Runs frames until `done` holds or `seconds` of real time have passed; whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds = 10.0f) {
        const float end = platform::Time::realtimeSinceStartup() + seconds;
        while (!done()) {
            if (platform::Time::realtimeSinceStartup() > end) return false;
            context.RunFrame();
        }
        return true;
    }
    void RunSeconds(float seconds) { context.RunSeconds(seconds); }

    int64_t Recorded(const char* sink, const char* name) {
        return context.Get<platform::AnalyticsRecorder>().Count(sink, std::string_view(name));
    }
    int64_t PopupsShown() { return Recorded(platform::NativePrivacyPopup::kSink, "ShowTosAndPrivacyPolicyPopup"); }

    // Changes of the types other than the advertising identifier (which the device answers on every launch).
    std::vector<std::pair<ConsentType, ConsentStatus>> AnswerChanges() const {
        std::vector<std::pair<ConsentType, ConsentStatus>> out;
        for (const auto& c : changes)
            if (c.first != ConsentType::AdvertisingIdentifier) out.push_back(c);
        return out;
    }

    platform::EngineContext context;
    platform::LogCapture log;
    bool started = false;
    std::vector<std::pair<ConsentType, ConsentStatus>> changes;
    platform::Subscription changesSubscription;
};

inline int StoredStatus(ConsentType type, int missing = -1) {
    std::string key = "consent_status_" + ToString(type);
    return platform::Prefs::HasKey(key) ? platform::Prefs::GetInt(key) : missing;
}

// Runs a task to completion (the test's frames drive it).
template <class T>
bool Completes(Launch& launch, const platform::Task<T>& task, float seconds = 10.0f) {
    return launch.RunUntil([&] { return task.IsCompleted(); }, seconds);
}

}  // namespace Tessaril::Privacy::test
