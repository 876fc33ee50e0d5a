#pragma once
// The framework's localization service: chooses the language at start-up (a stored choice, else the device
// language, else the configured fallbacks), keeps the user's choice in the data service ("localeLang"), answers
// phrases by key, tells observers of language changes under one lock, checks fonts against a language's phrases
// and reorders right-to-left text for display. Runs on the main thread; the observer set may be changed from any.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/core/AsyncCoreService.h"
#include "framework/localization/BidiEngine.h"
#include "framework/localization/ILocalizationService.h"
#include "framework/localization/LocalizationConfigController.h"

namespace Tessaril {
class Config;
class ServiceRegistry;
namespace Data {
class IDataProperty;
}
}  // namespace Tessaril

namespace Tessaril::Localization {

class LocalizationService : public AsyncCoreService, public ILocalizationService {
public:
    static constexpr const char* LanguagePropertyKey = "localeLang";
    static constexpr const char* NbidiResourceName = "Localization/nbidi";
    static constexpr const char* DefaultFontName = "Arial.ttf";

    LocalizationService();
    ~LocalizationService() override;

    // Declares the localization's identifying type and registers this class (the program's table does so at
    // start; tests give their own tables).
    static void RegisterIn(ServiceRegistry& registry);

    // The built-in default font, loaded on first use and kept per engine context; it can be replaced.
    static platform::Font& DefaultFont();
    static void SetDefaultFont(platform::Font* font);

    const ILanguage* ActiveLanguage() const override { return activeLanguage_; }
    const ILanguage* GetLanguage(std::string_view languageName) override;

    std::string GetString(std::string_view key) override;
    std::string GetString(std::string_view key, std::string_view languageName) override;
    std::string GetString(std::string_view key, const ILanguage* language) override;
    std::string GetStringFormat(std::string_view key, std::span<const std::string> values) override;

    bool TryGetString(std::string_view key, std::string& stringValue) override;
    bool TryGetString(std::string_view key, const ILanguage* language, std::string& stringValue) override;
    bool TryGetString(std::string_view key, std::string_view languageName, std::string& stringValue) override;
    bool TryGetStringFormat(std::string_view key, std::string& stringValue,
                            std::span<const std::string> values) override;

    std::string ApplyBiDi(std::string_view text) override;
    std::string ApplyBiDi(std::string_view text, const ILanguage* language) override;

    void SetActiveLanguage(const ILanguage* language) override;
    void SetActiveLanguage(std::string_view languageName) override;
    void SetActiveLanguage(SystemLanguage language) override;

    std::vector<std::string> GetAllLanguageNames() override;
    std::vector<const ILanguage*> GetAllLanguages() override;
    std::vector<std::string> GetAllLocales(std::string_view languageName) override;
    std::vector<std::string> GetAllLocales() override;
    std::vector<std::string> GetAllStrings(const ILanguage* language) override;
    std::vector<std::string> GetAllStrings() override;

    bool ValidateFont(const platform::Font* font, std::string_view languageName) override;
    bool FontSupportsLanguage(const platform::Font* font, const ILanguage* language) override;
    platform::Font* ValidateFontForCurrentLanguage(platform::Font* sourceFont) override;

    void RegisterILanguageChangeObserver(ILanguageChangeObserver* observer) override;
    void UnregisterILanguageChangeObserver(ILanguageChangeObserver* observer) override;
    platform::Event<const ILanguage*>& LanguageChanged() override { return languageChanged_; }

    // The configuration as read at start (for labels: font line-height offsets).
    const LocalizationConfigNode& Node() const { return controller_.Node(); }
    // The line-height offset of the font configuration with that font name; 1 when there is none.
    float LineHeightOffset(std::string_view fontName) const;
    BidiEngine& Bidi() { return bidi_; }

protected:
    void InitializeService() override;
    void DeinitializeService() override;

private:
    bool Lookup(std::string_view key, const ILanguage* language, std::string& value, const char* caller);
    void LoadBidiData();
    void ChooseStartLanguage();
    std::vector<std::string> PhrasesOf(const ILanguage* language);
    void NotifyObservers(const ILanguage* language);

    Config* config_ = nullptr;
    std::shared_ptr<Config> ownedConfig_;  // when the host has none (a service started on its own)
    LocalizationConfigController controller_;
    const ILanguage* activeLanguage_ = nullptr;
    std::shared_ptr<Data::IDataProperty> languageProperty_;
    std::string dataContainerKey_;
    BidiEngine bidi_;
    platform::Event<const ILanguage*> languageChanged_;

    // The observer set and its lock. Observers are told while it is held; one that unregisters (or registers)
    // from inside the walk leaves an empty slot (or joins the next walk) instead of breaking it.
    std::recursive_mutex observersLock_;
    std::vector<ILanguageChangeObserver*> observers_;
    int notifying_ = 0;

    struct FontRecord {
        std::vector<std::string> checked;
        std::vector<std::string> supported;
    };
    std::unordered_map<const platform::Font*, FontRecord> fontRecords_;
};

}  // namespace Tessaril::Localization
