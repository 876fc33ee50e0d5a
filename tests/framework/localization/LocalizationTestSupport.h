#pragma once
// A fresh engine context whose resources (the configuration document, the bidi data) and key-value store live in
// a temporary folder, a host with the data and localization services, and a device locale the test chooses.
// Restart() ends the context and starts a new one on the same folder, as a relaunch of the game would.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/core/ConfigTools.h"
#include "framework/core/Core.h"
#include "framework/core/DataService.h"
#include "framework/core/ServiceRegistry.h"
#include "framework/localization/ILanguage.h"
#include "framework/localization/LocalizationService.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/SystemLocale.h"
#include "platform/storage/KeyValueStore.h"
#include "support/TempDir.h"

namespace Tessaril::Localization::test {

// A localization node with English, German and French and a few phrases.
inline nlohmann::json SmallNode() {
    return {
        {"languages",
         {{{"name", "English"}, {"translatedName", "English"}, {"cultureInfoName", "en-US"}},
          {{"name", "German"}, {"translatedName", "Deutsch"}, {"cultureInfoName", "de-DE"}},
          {{"name", "French"}, {"translatedName", "Français"}, {"cultureInfoName", "fr-FR"}}}},
        {"defaultLanguage", "English"},
        {"languageTranslationsCollection",
         {{"english", {{"hello", "Hello"}, {"coins", "{0} coins"}, {"pair", "{0} and {1}"}}},
          {"german", {{"hello", "Hallo"}, {"coins", "{0} Münzen"}, {"pair", "{0} und {1}"}}},
          {"french", {{"hello", "Bonjour"}}}}},
    };
}

class LocalizationTest : public ::testing::Test {
protected:
    LocalizationTest() {
        platform::Debug::SetPrintToStderr(false);
        Prepare();
    }

    // The document's "localization" node (and anything else at the top level).
    void WriteConfig(const nlohmann::json& localization, nlohmann::json document = nlohmann::json::object()) {
        if (!localization.is_null()) document["localization"] = localization;
        // Info lines too, whatever the build: tests read the start-up report.
        const nlohmann::json everything = {{"outputType", "Tessaril.FilteredLogger.EngineConsoleOutput"},
                                           {"typeFilter", 7}};
        if (!document.contains("logger"))
            document["logger"] = {{"releaseBuildFilterSettings", everything}, {"devBuildFilterSettings", everything}};
        Write(dir.path() / "Resources" / "Core" / "config.json", document.dump());
    }
    void WriteNbidi(std::string_view text) { Write(dir.path() / "Resources" / "Localization" / "nbidi.json", text); }
    void RemoveNbidi() { std::filesystem::remove(dir.path() / "Resources" / "Localization" / "nbidi.json"); }

    // The device's locale as the platform reports it ("de_DE.UTF-8", "zh-TW"); null: it reports none.
    void SetDevice(const char* platformLocale) {
        platform::SystemLocaleProvider::Initialize(platformLocale ? std::optional<std::string_view>(platformLocale)
                                                                  : std::nullopt);
    }

    // Starts the host with the localization service (and the data service unless told otherwise).
    bool Start(bool withDataService = true) {
        registry = std::make_shared<ServiceRegistry>();
        if (withDataService) {
            registry->Declare<Data::IDataService>(
                {"servicesFacade/servicesConfig/dataServiceType", "Tessaril.Data.DataService", true});
            registry->Register<Data::DataService, Data::IDataService>();
        }
        LocalizationService::RegisterIn(*registry);
        Core::SetServiceRegistry(registry);
        ConfigTools::ResetConfigCache();  // the document may have changed since the last start
        bool result = false;
        Core::Initialize([&](bool ok) { result = ok; });
        return result;
    }

    // A new engine context on the same folder and store file (set the device again after it).
    void Restart() {
        Core::ShutDown(true);
        context.reset();
        context = std::make_unique<platform::EngineContext>();
        Prepare();
    }

    LocalizationService& Service() {
        auto* s = dynamic_cast<LocalizationService*>(Core::GetService<ILocalizationService>());
        EXPECT_NE(s, nullptr);
        return *s;
    }
    std::string ActiveName() {
        const ILanguage* l = Service().ActiveLanguage();
        return l ? l->Name() : std::string("<none>");
    }

    static void Write(const std::filesystem::path& path, std::string_view text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    platform::test::TempDir dir;
    std::unique_ptr<platform::EngineContext> context = std::make_unique<platform::EngineContext>();
    std::shared_ptr<ServiceRegistry> registry;

private:
    void Prepare() {
        platform::Resources::SetRoot(dir.path() / "Resources");
        context->Set<platform::KeyValueStore>(platform::KeyValueStore::OpenSqlite(dir.path() / "store.db"));
        const auto nbidi = dir.path() / "Resources" / "Localization" / "nbidi.json";
        if (!std::filesystem::exists(nbidi)) {
            std::ifstream shipped(std::string(DUNMERE_CONTENT_DIR) + "/Resources/Localization/nbidi.json");
            std::string text((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
            Write(nbidi, text);
        }
    }
};

}  // namespace Tessaril::Localization::test
