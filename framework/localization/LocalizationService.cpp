/*
 * Chooses the start language, resolves keys to phrases, checks whether fonts can draw them and
 * tells observers about language changes. Initialization loads the bidi data, then the
 * configuration into controller_, then picks a language. Languages are handled as pointers into
 * the controller's node, and SetActiveLanguage accepts only the listed objects, so names go
 * through GetLanguage first. The string getters share Lookup, which fills in a text even when it
 * fails. observers_ and notifying_ are used under observersLock_, which is also held while
 * observers hear of a change.
 */
#include "framework/localization/LocalizationService.h"

#include <algorithm>
#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "framework/core/Config.h"
#include "framework/core/ConfigTools.h"
#include "framework/core/Core.h"
#include "framework/core/Exceptions.h"
#include "framework/core/IDataService.h"
#include "framework/core/Log.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/ServiceRegistry.h"
#include "framework/localization/CompositeFormat.h"
#include "framework/localization/ILanguageChangeObserver.h"
#include "framework/localization/PhraseScanner.h"
#include "framework/localization/SystemLanguage.h"
#include "framework/localization/SystemLocaleSource.h"
#include "platform/app/Resources.h"
#include "platform/core/EngineContext.h"
#include "platform/ui/Font.h"

namespace Tessaril::Localization {

namespace {

// Used for a null argument and also when the start-up identifier matches no listed language.
constexpr const char* kLanguageNullMessage =
    "Language to set is null, or the used language identifier is incorrect and the language is not defined in Config";

// This program has no authoring editor; the editor-only choices of the node never apply.
constexpr bool kInEditor = false;

// The language property when there is no data service: it lives as long as the service.
class UnstoredProperty : public Data::IDataProperty {
public:
    // Stands in for a stored property, so the code that reads and sets the start language works
    // the same with or without a data service.
    UnstoredProperty(std::string key, std::string value) : key_(std::move(key)), value_(std::move(value)) {}
    const std::string& Key() const override { return key_; }
    std::string Value() const override { return value_; }
    void SetValue(std::string_view value) override { value_ = value; }

private:
    std::string key_, value_;
};

// Kept in the engine context instead of a static variable, so the choice belongs to that context.
// Null means not chosen yet.
struct LocalizationFonts {
    platform::Font* defaultFont = nullptr;
};

// A string is taken as it is, because dump() would put quotes around it; other values become their
// JSON text, so the number 12 gives "12".
std::string JsonText(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string LowerInvariant(std::string_view s) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

// The registration runs as the initializer of this constant, before anyone asks the default
// registry for the service.
const bool registered = [] {
    LocalizationService::RegisterIn(ServiceRegistry::Default());
    return true;
}();

}  // namespace

LocalizationService::LocalizationService() { (void)registered; }

LocalizationService::~LocalizationService() = default;

void LocalizationService::RegisterIn(ServiceRegistry& registry) {
    registry.Declare<ILocalizationService>(
        {"servicesFacade/servicesConfig/localizationServiceType", "Tessaril.Localization.LocalizationService", true});
    // ChooseStartLanguage asks for the data service to read the stored language, so that service
    // has to be initialized earlier.
    registry.Register<LocalizationService, ILocalizationService>(
        {.initializeAfterServices = {"Tessaril.Data.IDataService"}});
}

// Looks the font up on first use and remembers it; when no font has the default name, the
// platform's own default is taken, so there is a font to return either way.
platform::Font& LocalizationService::DefaultFont() {
    auto& fonts = platform::EngineContext::Current().Get<LocalizationFonts>();
    if (!fonts.defaultFont) {
        fonts.defaultFont = platform::Font::Find(DefaultFontName);
        if (!fonts.defaultFont) fonts.defaultFont = &platform::Font::Default();
    }
    return *fonts.defaultFont;
}

// Passing null drops the choice, and the next DefaultFont() call looks the font up again.
void LocalizationService::SetDefaultFont(platform::Font* font) {
    platform::EngineContext::Current().Get<LocalizationFonts>().defaultFont = font;
}

// ---- start and stop ----

void LocalizationService::InitializeService() {
    // Comes before the language is chosen, because that choice notifies observers, and they may
    // ask for display forms straight away.
    LoadBidiData();
    config_ = Core::Config();
    if (!config_) {
        // Without a configuration from Core the service loads its own and must keep it, since the
        // controller holds on to a plain pointer.
        ownedConfig_ = ConfigTools::LoadConfig();
        config_ = ownedConfig_.get();
    }
    controller_.Load(*config_);
    // With an empty language list no language becomes active, and lookups for the active language
    // then answer with the key. Initialization is reported as successful all the same.
    if (!controller_.Node().languages.empty()) ChooseStartLanguage();
    OnInitializationFinished(true);
}

void LocalizationService::LoadBidiData() {
    std::optional<std::string> data = platform::Resources::LoadText(NbidiResourceName);
    if (!data) {
        Log::Error("Could not find nbidi asset under Localization/nbidi!");
    } else {
        std::string error;
        if (!bidi_.LoadData(*data, error)) Log::Error("Could not read nbidi data.\n" + error);
    }
    // Done whether or not the data could be read; both failures are logged and start-up goes on.
    bidi_.Preallocate();
}

void LocalizationService::ChooseStartLanguage() {
    const LocalizationConfigNode& node = controller_.Node();
    std::string identifier;
    // With kInEditor false the second half drops out, so forceDefaultLanguage alone decides
    // between the default and the device language.
    if (node.forceDefaultLanguage || (kInEditor && !node.useSystemLanguageDetectionInEditor)) {
        identifier = node.defaultLanguage;
    } else {
        identifier = SystemLanguages::Name(SystemLanguages::FromLocale(SystemLocaleSource::Current().SystemLocale()));
    }
    Log::InfoFormat("Resolved initial language identifier: '{0}'.", identifier);

    // A stored choice wins over the device language: the identifier is only the property's default.
    if (auto* data = Core::GetService<Data::IDataService>()) {
        dataContainerKey_ = data->DefaultLocalContainerKey();
        languageProperty_ = data->GetProperty(LanguagePropertyKey, identifier, dataContainerKey_);
    }
    if (!languageProperty_) languageProperty_ = std::make_shared<UnstoredProperty>(LanguagePropertyKey, identifier);
    Log::InfoFormat("Language identifier after save: '{0}'.", languageProperty_->Value());

    // Reached when the stored or device language is not listed, for example a stored "Thai" that
    // is no longer supported. The default language is tried first, then a name containing
    // "english" in any case, then the first in the list. The result replaces the stored value, so
    // the next start finds a valid one.
    if (!controller_.Find(languageProperty_->Value())) {
        const Language* fallback = controller_.Find(node.defaultLanguage);
        if (!fallback)
            for (const Language* l : controller_.Languages())
                if (LowerInvariant(l->name).find("english") != std::string::npos) {
                    fallback = l;
                    break;
                }
        if (!fallback && !controller_.Languages().empty()) fallback = controller_.Languages().front();
        if (fallback) languageProperty_->SetValue(fallback->name);
        Log::InfoFormat("Language identifier after fallback: '{0}'.", languageProperty_->Value());
    }

    const std::string start =
        kInEditor && node.forceEditorLanguage ? node.activeEditorLanguage : languageProperty_->Value();
    Log::InfoFormat("Starting localization with language identifier '{0}'.", start);
    // Finds nothing when no language is listed, as when all configured ones are unsupported; the
    // active language then stays null.
    if (const Language* language = controller_.Find(start)) {
        SetActiveLanguage(language);
    } else {
        Log::Error(kLanguageNullMessage);
    }
}

void LocalizationService::DeinitializeService() {
    std::vector<ILanguageChangeObserver*> copy;
    {
        // Works on a copy, because each unregistration below removes an entry from observers_.
        // Going through the normal call gives each observer its callback, made after the lock is
        // released.
        std::lock_guard lock(observersLock_);
        for (ILanguageChangeObserver* o : observers_)
            if (o) copy.push_back(o);
    }
    for (ILanguageChangeObserver* o : copy) UnregisterILanguageChangeObserver(o);
    OnDeinitialized();
}

// ---- languages ----

const ILanguage* LocalizationService::GetLanguage(std::string_view languageName) {
    // Searches the unsupported languages too, only to log a more exact reason; the caller gets
    // null in both cases.
    const Language* language = controller_.FindConfigured(languageName);
    if (!language) {
        Log::ErrorFormat("There's no language with identifier: '{0}' in the Localization Config Node.", languageName);
        return nullptr;
    }
    if (!language->isSupported) {
        Log::WarningFormat("Language `{0}` is in config, but is unsupported.", languageName);
        return nullptr;
    }
    return language;
}

void LocalizationService::SetActiveLanguage(const ILanguage* language) {
    if (!language) {
        Exceptions::Throw(std::invalid_argument(std::string(kLanguageNullMessage) + " (Parameter 'language')"));
        // Keeps the null from being used below should Throw come back.
        return;
    }
    // Choosing the active language again is silent: nothing is stored and nobody is notified.
    if (language == activeLanguage_) return;
    // The check is by object, so a language built elsewhere is refused even if its name is
    // configured.
    if (!controller_.Contains(language) || !controller_.FindConfigured(language->Name())) {
        Log::ErrorFormat("Attempting to set language '{0}' but it is not defined in Config", language->Name());
        return;
    }
    // The new language is active and stored before anyone is told, so an observer that asks for
    // strings in its callback already gets the new ones. The languageChanged_ event follows after
    // the observers.
    activeLanguage_ = language;
    if (languageProperty_ && !(kInEditor && controller_.Node().forceEditorLanguage))
        languageProperty_->SetValue(language->Name());
    NotifyObservers(language);
    languageChanged_(controller_.Find(language->Name()));
}

// An unknown or unsupported name is logged by GetLanguage and then arrives as null, which raises
// the exception above as well.
void LocalizationService::SetActiveLanguage(std::string_view languageName) {
    SetActiveLanguage(GetLanguage(languageName));
}

void LocalizationService::SetActiveLanguage(SystemLanguage language) {
    SetActiveLanguage(GetLanguage(SystemLanguages::Name(language)));
}

std::vector<std::string> LocalizationService::GetAllLanguageNames() {
    std::vector<std::string> names;
    for (const Language* l : controller_.Languages()) names.push_back(l->name);
    return names;
}

std::vector<const ILanguage*> LocalizationService::GetAllLanguages() {
    return {controller_.Languages().begin(), controller_.Languages().end()};
}

// ---- phrases ----

bool LocalizationService::Lookup(std::string_view key, const ILanguage* language, std::string& value,
                                 const char* caller) {
    // Each way out sets value, so callers can show it without checking the result. If "menu.play"
    // is missing for French, the text is "menu.play", or "key not found in lang French /
    // menu.play" with debugging on.
    const bool debug = controller_.Node().returnDebugInfoInLocalizedStrings;
    // The one failure that is not logged; without debugging it gives an empty text.
    if (key.empty()) {
        value = debug ? "key is empty" : "";
        return false;
    }
    if (!language) {
        Log::WarningFormat("Language passed to '{0}' is null.", caller);
        value = debug ? "language is null / " + std::string(key) : std::string(key);
        return false;
    }
    if (const PropertyTree* phrases = controller_.Phrases(*language)) {
        const auto& properties = phrases->properties();
        // A key whose value is null counts as missing and falls through to the warning.
        if (auto it = properties.find(key); it != properties.end() && !it->second.is_null()) {
            value = JsonText(it->second);
            return true;
        }
    }
    Log::WarningFormat("Key '{0}' not found in localization data for '{1}'", key, language->Name());
    value = debug ? "key not found in lang " + language->Name() + " / " + std::string(key) : std::string(key);
    return false;
}

bool LocalizationService::TryGetString(std::string_view key, std::string& stringValue) {
    return Lookup(key, activeLanguage_, stringValue, "TryGetString");
}

bool LocalizationService::TryGetString(std::string_view key, const ILanguage* language, std::string& stringValue) {
    return Lookup(key, language, stringValue, "TryGetString");
}

bool LocalizationService::TryGetString(std::string_view key, std::string_view languageName, std::string& stringValue) {
    return Lookup(key, GetLanguage(languageName), stringValue, "TryGetString");
}

bool LocalizationService::TryGetStringFormat(std::string_view key, std::string& stringValue,
                                             std::span<const std::string> values) {
    // On failure the text is the key or a diagnostic, not a translation, so it is returned without
    // putting the parameters in.
    if (!Lookup(key, activeLanguage_, stringValue, "TryGetStringFormat")) return false;
    stringValue = CompositeFormat::Format(stringValue, values);
    return true;
}

std::string LocalizationService::GetString(std::string_view key) {
    std::string value;
    // The result can be ignored, since the text already holds the fallback.
    TryGetString(key, value);
    return value;
}

std::string LocalizationService::GetString(std::string_view key, std::string_view languageName) {
    std::string value;
    TryGetString(key, languageName, value);
    return value;
}

std::string LocalizationService::GetString(std::string_view key, const ILanguage* language) {
    std::string value;
    TryGetString(key, language, value);
    return value;
}

std::string LocalizationService::GetStringFormat(std::string_view key, std::span<const std::string> values) {
    std::string value;
    TryGetStringFormat(key, value, values);
    return value;
}

std::vector<std::string> LocalizationService::PhrasesOf(const ILanguage* language) {
    std::vector<std::string> phrases;
    if (!language) return phrases;
    if (const PropertyTree* tree = controller_.Phrases(*language))
        for (const auto& [key, value] : tree->properties()) phrases.push_back(JsonText(value));
    return phrases;
}

std::vector<std::string> LocalizationService::GetAllLocales(std::string_view languageName) {
    // Uses Find, not GetLanguage, so an unknown or unsupported name gives an empty list without a
    // log entry.
    return PhrasesOf(controller_.Find(languageName));
}

std::vector<std::string> LocalizationService::GetAllLocales() { return PhrasesOf(activeLanguage_); }

std::vector<std::string> LocalizationService::GetAllStrings(const ILanguage* language) { return PhrasesOf(language); }

std::vector<std::string> LocalizationService::GetAllStrings() { return PhrasesOf(activeLanguage_); }

std::string LocalizationService::ApplyBiDi(std::string_view text) { return bidi_.DisplayForm(text); }

// The language plays no part; the display form is worked out from the text alone.
std::string LocalizationService::ApplyBiDi(std::string_view text, const ILanguage*) { return ApplyBiDi(text); }

// ---- fonts ----

float LocalizationService::LineHeightOffset(std::string_view fontName) const {
    // The first entry with exactly this name wins, case included: with the default node "Arial"
    // gives 0.94873, while "arial" gets the 1.0 used for fonts without an entry.
    for (const FontConfiguration& f : controller_.Node().fontsConfiguration)
        if (f.fontName == fontName) return f.lineHeightOffset;
    return 1.0f;
}

bool LocalizationService::ValidateFont(const platform::Font* font, std::string_view languageName) {
    return FontSupportsLanguage(font, GetLanguage(languageName));
}

bool LocalizationService::FontSupportsLanguage(const platform::Font* font, const ILanguage* language) {
    if (!language) {
        Exceptions::Throw(std::invalid_argument("Language cannot be null"));
        return false;
    }
    if (!font) {
        Exceptions::Throw(std::invalid_argument("Font to validate cannot be null"));
        return false;
    }
    const std::string& name = language->Name();
    // The configured exclusions come before the cached results and the scan, so a listed language
    // is refused even if the font has all its characters.
    for (const FontConfiguration& f : controller_.Node().fontsConfiguration)
        if (f.fontName == font->name())
            for (const std::string& unsupported : f.unsupportedLanguages)
                if (LocalizationConfigController::EqualsIgnoringCase(unsupported, name)) return false;

    // Results are kept per font address and language name. Phrases are scanned once per pair, and
    // characters a font gains later are not noticed.
    FontRecord& record = fontRecords_[font];
    if (std::find(record.checked.begin(), record.checked.end(), name) != record.checked.end())
        return std::find(record.supported.begin(), record.supported.end(), name) != record.supported.end();
    // Entered before the scan, so that leaving early on the first unsupported phrase is remembered
    // as a refusal: checked, but absent from supported. A language without phrases passes.
    record.checked.push_back(name);
    const auto hasCharacter = [font](char32_t c) { return font->HasCharacter(c); };
    for (const std::string& phrase : PhrasesOf(language))
        if (!PhraseScanner::Scan(phrase, hasCharacter).supported) return false;
    record.supported.push_back(name);
    return true;
}

platform::Font* LocalizationService::ValidateFontForCurrentLanguage(platform::Font* sourceFont) {
    // Nothing to check against without an active language, and nothing to keep without a font.
    if (!sourceFont) return &DefaultFont();
    if (!activeLanguage_) return sourceFont;
    // The default font is returned without being checked against the language itself.
    return FontSupportsLanguage(sourceFont, activeLanguage_) ? sourceFont : &DefaultFont();
}

// ---- observers ----

void LocalizationService::RegisterILanguageChangeObserver(ILanguageChangeObserver* observer) {
    if (!observer) return;
    {
        std::lock_guard lock(observersLock_);
        // Registering twice adds no second entry, so a change is reported once, but the callback
        // below runs for each call.
        if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
            observers_.push_back(observer);
    }
    observer->OnRegisteredToLanguageChanges();
}

void LocalizationService::UnregisterILanguageChangeObserver(ILanguageChangeObserver* observer) {
    if (!observer) return;
    {
        std::lock_guard lock(observersLock_);
        auto it = std::find(observers_.begin(), observers_.end(), observer);
        if (it != observers_.end()) {
            // Erasing during a walk would shift the rest: with A, B and C, if A left at index 0, B
            // would move there and the walk would go on with C. An emptied slot keeps the
            // positions.
            if (notifying_ > 0) {
                *it = nullptr;  // compacted when the walk ends
            } else {
                observers_.erase(it);
            }
        }
    }
    // Called even when the observer was not in the list.
    observer->OnUnregisteredFromLanguageChanges();
}

void LocalizationService::NotifyObservers(const ILanguage* language) {
    // Held while the observers run, and they may register or unregister from the callback, so the
    // lock has to let the same thread in again.
    std::lock_guard lock(observersLock_);
    // Counts nested walks, as when an observer sets another language from its callback; only the
    // outermost one removes the emptied slots. Being a destructor, the clean-up also runs when an
    // observer throws, and since walk is declared after lock, it happens while the lock is still
    // held.
    struct Walk {
        LocalizationService& s;
        explicit Walk(LocalizationService& service) : s(service) { ++s.notifying_; }
        ~Walk() {
            if (--s.notifying_ == 0) std::erase(s.observers_, nullptr);
        }
    } walk(*this);
    // Observers registered during the walk are told from the next change on.
    const std::size_t count = observers_.size();
    // Goes by index because a registration from a callback can make the vector reallocate, which
    // would invalidate iterators.
    for (std::size_t i = 0; i < count; ++i)
        if (ILanguageChangeObserver* o = observers_[i]) o->OnLanguageChanged(language);
}

}  // namespace Tessaril::Localization
