/*
 * Finds, reads and refreshes configuration nodes for the template getter in the header. Two caches
 * share the work: one for nodes read from the tree, one for nodes that had no data and hold
 * defaults. A node moves from the second to the first when a refresh finds data for its key.
 */
#include "framework/core/Config.h"

#include <vector>

#include "framework/core/Log.h"
#include "platform/core/FieldCodec.h"

namespace Tessaril {

namespace {
// Problems in a node's values are logged; the affected members keep their defaults.
class ConfigFieldReader : public platform::FieldReader {
public:
    explicit ConfigFieldReader(std::string key) : key_(std::move(key)) {}
    void Error(const std::string& message) override {
        Log::WarningFormat("Config node '{0}': {1}: {2}", key_, PathText(), message);
    }

private:
    std::string key_;
};
}  // namespace

// Entries whose node has died are erased on the way, so the caller can store a fresh node under
// the key.
std::shared_ptr<ConfigNode> Config::FindCached(const std::string& key) {
    for (auto* cache : {&deserializedObjectsReferences, &defaultObjectsReferences}) {
        auto it = cache->find(key);
        if (it == cache->end()) continue;
        if (auto node = it->second.node.lock()) return node;
        cache->erase(it);
    }
    return nullptr;
}

void Config::ReportIncompatible(const std::string& requested, const ConfigNode& cached) const {
    // typeid on the reference gives the cached object's dynamic type, so the message names the
    // real class, not ConfigNode.
    Log::ErrorFormat(
        "Requested property tree as type '{0}' is incompatible with instance cache (type '{1}'). This error might be "
        "caused because an incorrect type or property tree key was selected for getting a deserialized property tree "
        "from Config.",
        requested, TypeNames::Of(typeid(cached)));
}

bool Config::ReadNode(const std::string& key, void* self, const platform::TypeInfo* type, const std::string& typeName) {
    const PropertyTree* subtree = root_->GetPropertyTree(key);
    if (!subtree) {
        Log::WarningFormat("Could not find property tree data under {0}. Defaulting values!", key);
        return false;
    }
    if (!type) {
        Log::ErrorFormat("Config node type '{0}' has no field table; '{1}' keeps its defaults.", typeName, key);
        return false;
    }
    ConfigFieldReader reader(key);
    type->ReadFields(self, subtree->ToJson(), reader);
    return true;
}

void Config::Finish(ConfigNode& node, IVersionedConfigNode* versioned) {
    // Migration comes first, so OnDeserialized works on values already in the current form.
    if (versioned) versioned->UpgradeVersion();
    node.OnDeserialized();
}

void Config::RefreshCachedNodes() {
    // Collect first: listeners of ExternallyUpdated may read nodes and change the cache.
    std::vector<std::shared_ptr<ConfigNode>> updated;
    // Nodes read from the tree go first: one moved over from the defaults cache below is then not
    // read a second time.
    for (auto* cache : {&deserializedObjectsReferences, &defaultObjectsReferences}) {
        for (auto it = cache->begin(); it != cache->end();) {
            auto node = it->second.node.lock();
            const PropertyTree* subtree = node && it->second.type ? root_->GetPropertyTree(it->first) : nullptr;
            if (!subtree) {
                ++it;
                continue;
            }
            ConfigFieldReader reader(it->first);
            // Uses the stored self pointer, since a ConfigNode pointer may have another address
            // when the node has several bases.
            it->second.type->ReadFields(it->second.self, subtree->ToJson(), reader);
            node->OnDeserialized();
            updated.push_back(node);
            if (cache == &defaultObjectsReferences) {
                // The patch brought data for a node that had only its defaults.
                deserializedObjectsReferences[it->first] = it->second;
                it = cache->erase(it);
            } else {
                ++it;
            }
        }
    }
    // The strong references in the list keep each node alive while its listeners run.
    for (auto& node : updated) node->ExternallyUpdated();
}

}  // namespace Tessaril
