#pragma once
// The translations of every language. Written into the configuration tree as the sub-tree
// "languageTranslationsCollection": one sub-tree per language named by its lower-cased name, one text property per
// key. Lookups read that sub-tree directly, so reading the collection back from a document does nothing.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/localization/LanguageTranslations.h"
#include "platform/core/FieldCodec.h"

namespace Tessaril::Localization {

struct LanguageTranslationsCollection {
    std::vector<LanguageTranslations> languageTranslations;

    // The sub-tree: entries without a language name and pairs without a key are left out.
    nlohmann::json ToTree() const;
    // A language name as the tree names its sub-tree (lower case, invariant culture).
    static std::string TreeName(std::string_view languageName);
};

}  // namespace Tessaril::Localization

template <>
struct platform::FieldCodec<Tessaril::Localization::LanguageTranslationsCollection> {
    static void Read(Tessaril::Localization::LanguageTranslationsCollection&, const nlohmann::json&, FieldReader&) {}
    static nlohmann::json Write(const Tessaril::Localization::LanguageTranslationsCollection& v, FieldWriter&) {
        return v.ToTree();
    }
};
