/*
 * Reads the localization node and answers questions about its languages and phrases. Load must
 * come first for Phrases to find anything; it keeps the node alive in node_ and fills languages_
 * with pointers into it. Those pointers identify languages from then on, in Contains and as keys
 * of treeNames_, so the node's language list must not be changed while they are in use.
 */
#include "framework/localization/LocalizationConfigController.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "framework/core/Config.h"
#include "framework/core/PropertyTree.h"

namespace Tessaril::Localization {

namespace {
icu::UnicodeString Unicode(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}
}  // namespace

bool LocalizationConfigController::EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() == b.size()) {
        bool same = true;
        // Identical bytes are the common case and need no Unicode conversion. Different lengths
        // don't settle the matter, because case folding can match them: the Kelvin sign takes
        // three bytes and equals the one-byte "k".
        for (std::size_t i = 0; i < a.size() && same; ++i) same = a[i] == b[i];
        if (same) return true;
    }
    return Unicode(a).caseCompare(Unicode(b), U_FOLD_CASE_DEFAULT) == 0;
}

void LocalizationConfigController::Load(Config& config) {
    config_ = &config;
    // Both containers hold pointers into the previous node, so they are emptied before node_ lets
    // go of it.
    treeNames_.clear();
    languages_.clear();
    node_ = config.GetDeserializedPropertyTree<LocalizationConfigNode>(LocalizationConfigNode::NodeKey);
    if (!node_) node_ = std::make_shared<LocalizationConfigNode>();  // the cache held another type (logged)
    const PropertyTree* tree = config.Root().GetPropertyTree(LocalizationConfigNode::NodeKey);
    // A node without a list in the document still holds the English entry from its constructor;
    // stopping here keeps that default out of the listed languages.
    if (!tree || !tree->GetPropertyTree("languages")) return;
    for (const Language& language : node_->languages)
        if (language.isSupported) languages_.push_back(&language);
}

// Compares addresses, so a copy of a listed language with the same name is not contained.
bool LocalizationConfigController::Contains(const ILanguage* language) const {
    for (const Language* l : languages_)
        if (l == language) return true;
    return false;
}

const Language* LocalizationConfigController::Find(std::string_view name) const {
    for (const Language* l : languages_)
        if (EqualsIgnoringCase(l->name, name)) return l;
    return nullptr;
}

// Unlike Find, this also sees unsupported languages, which lets a caller tell an unsupported name
// from an unknown one. With duplicates the first in order is returned.
const Language* LocalizationConfigController::FindConfigured(std::string_view name) const {
    for (const Language& l : node_->languages)
        if (EqualsIgnoringCase(l.name, name)) return &l;
    return nullptr;
}

const PropertyTree* LocalizationConfigController::Phrases(const ILanguage& language) {
    if (!config_) return nullptr;
    const PropertyTree* node = config_->Root().GetPropertyTree(LocalizationConfigNode::NodeKey);
    const PropertyTree* translations = node ? node->GetPropertyTree(LocalizationConfigNode::TranslationsKey) : nullptr;
    if (!translations) return nullptr;
    // Names of listed languages are kept; a language from elsewhere is looked up by its name every time.
    std::string ownName;
    // Points at either the cached name or the local one, so a listed language costs no string copy
    // or lower-casing after its first lookup.
    const std::string* treeName = &ownName;
    if (Contains(&language)) {
        auto it = treeNames_.find(&language);
        if (it == treeNames_.end())
            it = treeNames_.emplace(&language, LanguageTranslationsCollection::TreeName(language.Name())).first;
        treeName = &it->second;
    } else {
        ownName = LanguageTranslationsCollection::TreeName(language.Name());
    }
    const auto& trees = translations->propertyTrees();
    auto found = trees.find(*treeName);
    return found == trees.end() ? nullptr : found->second.get();
}

}  // namespace Tessaril::Localization
