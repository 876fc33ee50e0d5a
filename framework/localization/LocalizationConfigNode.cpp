/*
 * Supplies the node's default content and registers the field tables of the node, its records and
 * their older names. The older types add no fields of their own, so each of their tables has to
 * list the same fields as the type it derives from.
 */
#include "framework/localization/LocalizationConfigNode.h"

#include "framework/localization/GoogleSheetsCache.h"

#include "framework/localization/LocaleConfigNode.h"
#include "framework/localization/LocaleDoc.h"
#include "framework/localization/LocaleLanguageData.h"
#include "framework/localization/LocaleRecord.h"
#include "platform/core/TypeRegistry.h"

namespace Tessaril::Localization {

// A node built without a document thus offers one supported language, which matches the default of
// defaultLanguage, and one font entry with no unsupported languages.
LocalizationConfigNode::LocalizationConfigNode()
    : languages{Language("English", "English", false, "en-US")}, fontsConfiguration{{"Arial", 0.94873f, {}}} {}

}  // namespace Tessaril::Localization

// Shared by LocalizationConfigNode and LocaleConfigNode, so a field added here is known under both
// names; a member missing from the list is not registered under either.
#define TESSARIL_LOCALIZATION_NODE_FIELDS                                                                             \
    FIELD(languages), FIELD(defaultLanguage), FIELD(forceDefaultLanguage), FIELD(useSystemLanguageDetectionInEditor), \
        FIELD(forceEditorLanguage), FIELD(activeEditorLanguage), FIELD(returnDebugInfoInLocalizedStrings),            \
        FIELD(languageTranslationsCollection), FIELD(fontsConfiguration), FIELD(languagesSheetUrl),                   \
        FIELD(languagesDocSheetName), FIELD(translationsGoogleSheetCache)

// The node's records are registered here, with the node, so that whoever reads the node has their field tables.
DUNMERE_RECORD(Tessaril::Localization::FontConfiguration, FIELD(fontName), FIELD(lineHeightOffset),
               FIELD(unsupportedLanguages));
DUNMERE_RECORD(Tessaril::Localization::TranslationsGoogleSheetCache, FIELD(translationsSheetUrl),
               FIELD(translationsSheetName), FIELD(languages));
DUNMERE_RECORD(Tessaril::Localization::GoogleSheetsCache, FIELD(url), FIELD(sheetsNames), FIELD(sheetsGuids),
               FIELD(preferredSheet));
DUNMERE_RECORD(Tessaril::Localization::LocalizationConfigNode, TESSARIL_LOCALIZATION_NODE_FIELDS);
// The older names read the same documents.
DUNMERE_RECORD(Tessaril::Localization::LocaleConfigNode, TESSARIL_LOCALIZATION_NODE_FIELDS);
// These three repeat the field lists of their base types by hand. The list for
// TranslationsGoogleSheetCache is above, those for LanguageTranslations and TranslationKeyValue
// are beside LanguageTranslationsCollection; a change there must be made here too.
DUNMERE_RECORD(Tessaril::Localization::LocaleDoc, FIELD(translationsSheetUrl), FIELD(translationsSheetName),
               FIELD(languages));
DUNMERE_RECORD(Tessaril::Localization::LocaleLanguageData, FIELD(languageName), FIELD(translationKeyValues));
DUNMERE_RECORD(Tessaril::Localization::LocaleRecord, FIELD(key), FIELD(value));
