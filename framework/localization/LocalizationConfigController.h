#pragma once
// What the localization service reads from the configuration: its node, the supported languages in order, and the
// translations sub-tree ("localization" -> "languageTranslationsCollection"), looked up per language by the
// lower-cased language name.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/localization/LocalizationConfigNode.h"

namespace Tessaril {
class Config;
class PropertyTree;
}  // namespace Tessaril

namespace Tessaril::Localization {

class ILanguage;

class LocalizationConfigController {
public:
    // Reads the node (defaults when the document has none) and the language list: the node's supported
    // languages, or none when the document has no localization node or no language list.
    void Load(Config& config);

    const LocalizationConfigNode& Node() const { return *node_; }
    const std::vector<const Language*>& Languages() const { return languages_; }
    // Whether `language` is one of the listed languages (the same object).
    bool Contains(const ILanguage* language) const;
    // The listed language of that name, ignoring case; none when there is none.
    const Language* Find(std::string_view name) const;
    // The configured language of that name (supported or not), ignoring case.
    const Language* FindConfigured(std::string_view name) const;

    // The phrases of a language (its sub-tree of the translations); null when it has none.
    const PropertyTree* Phrases(const ILanguage& language);

    static bool EqualsIgnoringCase(std::string_view a, std::string_view b);

private:
    std::shared_ptr<LocalizationConfigNode> node_ = std::make_shared<LocalizationConfigNode>();
    std::vector<const Language*> languages_;
    Config* config_ = nullptr;
    std::unordered_map<const ILanguage*, std::string> treeNames_;
};

}  // namespace Tessaril::Localization
