#pragma once
// The localization service as its users see it: the active language, translated phrases by key, right-to-left
// display text, the language list, font support checks and language-change notifications.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"

namespace platform {
class Font;
}

namespace Tessaril::Localization {

class ILanguage;
class ILanguageChangeObserver;
enum class SystemLanguage;

class ILocalizationService {
public:
    virtual ~ILocalizationService() = default;

    // None until a language was made active.
    virtual const ILanguage* ActiveLanguage() const = 0;
    // The configured language of that name (any case); none, with a log line, when it is missing or unsupported.
    virtual const ILanguage* GetLanguage(std::string_view languageName) = 0;

    // The phrase of a key in the active (or given) language; the key, the empty text or diagnostic text when it
    // cannot be found (see TryGetString).
    virtual std::string GetString(std::string_view key) = 0;
    virtual std::string GetString(std::string_view key, std::string_view languageName) = 0;
    virtual std::string GetString(std::string_view key, const ILanguage* language) = 0;
    // The phrase formatted with the values as composite-format arguments ("{0}"); a malformed phrase throws
    // fmt::format_error.
    virtual std::string GetStringFormat(std::string_view key, std::span<const std::string> values) = 0;

    virtual bool TryGetString(std::string_view key, std::string& stringValue) = 0;
    virtual bool TryGetString(std::string_view key, const ILanguage* language, std::string& stringValue) = 0;
    virtual bool TryGetString(std::string_view key, std::string_view languageName, std::string& stringValue) = 0;
    virtual bool TryGetStringFormat(std::string_view key, std::string& stringValue,
                                    std::span<const std::string> values) = 0;

    // The text in display order for a renderer that draws left to right (the language is not used).
    virtual std::string ApplyBiDi(std::string_view text) = 0;
    virtual std::string ApplyBiDi(std::string_view text, const ILanguage* language) = 0;

    // A missing language is a programming error (raised through the framework's error policy).
    virtual void SetActiveLanguage(const ILanguage* language) = 0;
    virtual void SetActiveLanguage(std::string_view languageName) = 0;
    virtual void SetActiveLanguage(SystemLanguage language) = 0;

    virtual std::vector<std::string> GetAllLanguageNames() = 0;
    virtual std::vector<const ILanguage*> GetAllLanguages() = 0;

    // Every translated phrase (not the keys) of a language; empty for an unknown language.
    virtual std::vector<std::string> GetAllLocales(std::string_view languageName) = 0;
    virtual std::vector<std::string> GetAllLocales() = 0;
    virtual std::vector<std::string> GetAllStrings(const ILanguage* language) = 0;
    virtual std::vector<std::string> GetAllStrings() = 0;

    virtual bool ValidateFont(const platform::Font* font, std::string_view languageName) = 0;
    // Whether the font draws every phrase of the language (the answer is kept per font); a missing font or
    // language is a programming error.
    virtual bool FontSupportsLanguage(const platform::Font* font, const ILanguage* language) = 0;
    // `sourceFont` when it supports the active language, else the default font.
    virtual platform::Font* ValidateFontForCurrentLanguage(platform::Font* sourceFont) = 0;

    virtual void RegisterILanguageChangeObserver(ILanguageChangeObserver* observer) = 0;
    virtual void UnregisterILanguageChangeObserver(ILanguageChangeObserver* observer) = 0;

    // Raised with the new language after the observers were told.
    virtual platform::Event<const ILanguage*>& LanguageChanged() = 0;
};

}  // namespace Tessaril::Localization
