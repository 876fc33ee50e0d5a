#pragma once
// The "localization" node of the configuration tree: the languages, the start-up choices, the debugging switch,
// the per-font settings and (under "languageTranslationsCollection") the translations.
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/ConfigNode.h"
#include "framework/localization/FontConfiguration.h"
#include "framework/localization/Language.h"
#include "framework/localization/LanguageTranslationsCollection.h"
#include "framework/localization/TranslationsGoogleSheetCache.h"

namespace Tessaril::Localization {

class LocalizationConfigNode : public ConfigNode {
public:
    static constexpr const char* NodeKey = "localization";
    static constexpr const char* DefaultFileName = "Localization Config Node";
    static constexpr const char* TranslationsKey = "languageTranslationsCollection";

    LocalizationConfigNode();

    std::vector<Language> languages;  // in order
    std::string defaultLanguage = "English";
    bool forceDefaultLanguage = false;  // ignore the system language at start-up
    bool useSystemLanguageDetectionInEditor = false;
    bool forceEditorLanguage = false;
    std::string activeEditorLanguage = "English";
    bool returnDebugInfoInLocalizedStrings = false;  // missing translations answer with diagnostic text
    LanguageTranslationsCollection languageTranslationsCollection;
    std::vector<FontConfiguration> fontsConfiguration;
    // Authoring-time import from online spreadsheets; not used at run time.
    std::string languagesSheetUrl;
    std::string languagesDocSheetName = "languages";
    std::vector<TranslationsGoogleSheetCache> translationsGoogleSheetCache;

    std::string_view Key() const override { return NodeKey; }
    bool SupportsGoogleSheetsImport() const { return false; }
    bool SupportsExternalUpdates() const { return false; }
};

}  // namespace Tessaril::Localization
