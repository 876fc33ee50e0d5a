/*
 * Turns the list of translations into the JSON tree that lookups read, and fixes how a language
 * name is spelled there. Writing and looking up both use TreeName, so the two sides must keep
 * sharing it.
 */
#include "framework/localization/LanguageTranslationsCollection.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "platform/core/TypeRegistry.h"

namespace Tessaril::Localization {

std::string LanguageTranslationsCollection::TreeName(std::string_view languageName) {
    icu::UnicodeString s =
        icu::UnicodeString::fromUTF8(icu::StringPiece(languageName.data(), static_cast<int32_t>(languageName.size())));
    // The root locale keeps the result the same on every device; Turkish rules would turn the "I"
    // of "Italian" into a dotless letter and the sub-tree would not be found.
    s.toLower(icu::Locale::getRoot());
    std::string out;
    s.toUTF8String(out);
    return out;
}

nlohmann::json LanguageTranslationsCollection::ToTree() const {
    nlohmann::json tree = nlohmann::json::object();
    for (const LanguageTranslations& language : languageTranslations) {
        if (language.languageName.empty()) continue;
        // Names that differ only in case share one sub-tree: "English" and "ENGLISH" both fill
        // "english", and for a repeated key the later pair wins.
        nlohmann::json& phrases = tree[TreeName(language.languageName)];
        // Indexing a new name creates a null value; making it an object lets a language without
        // phrases still appear as an empty sub-tree.
        if (!phrases.is_object()) phrases = nlohmann::json::object();
        for (const TranslationKeyValue& pair : language.translationKeyValues)
            if (!pair.key.empty()) phrases[pair.key] = pair.value;
    }
    return tree;
}

}  // namespace Tessaril::Localization

DUNMERE_RECORD(Tessaril::Localization::TranslationKeyValue, FIELD(key), FIELD(value));
DUNMERE_RECORD(Tessaril::Localization::LanguageTranslations, FIELD(languageName), FIELD(translationKeyValues));
