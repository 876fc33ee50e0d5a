#pragma once
// The loaded configuration: the root property tree and the nodes read from it, cached by key. The cache holds
// weak references, so a node nobody keeps is read afresh the next time.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "framework/core/ConfigNode.h"
#include "framework/core/PropertyTree.h"
#include "framework/core/TypeNames.h"
#include "platform/core/TypeRegistry.h"

namespace Tessaril {

class Config {
public:
    Config() : root_(std::make_unique<PropertyTree>()) {}
    explicit Config(std::unique_ptr<PropertyTree> root)
        : root_(root ? std::move(root) : std::make_unique<PropertyTree>()) {}

    PropertyTree& Root() { return *root_; }
    const PropertyTree& Root() const { return *root_; }
    bool ContainsKey(std::string_view key) const { return root_->ContainsKey(key); }

    // The node of type T read from the subtree under `key`: the cached one when there is one (null, with an
    // error logged, when that one is of another type), else read now; a node with its defaults when the tree
    // has nothing under `key`.
    template <class T>
    std::shared_ptr<T> GetDeserializedPropertyTree(std::string_view key);

    // Re-reads every live cached node from the tree (after a patch) and raises its ExternallyUpdated.
    void RefreshCachedNodes();

private:
    struct CachedNode {
        std::weak_ptr<ConfigNode> node;
        void* self = nullptr;  // the node as its registered type, for re-reading
        const platform::TypeInfo* type = nullptr;
    };
    std::shared_ptr<ConfigNode> FindCached(const std::string& key);
    void ReportIncompatible(const std::string& requested, const ConfigNode& cached) const;
    // Reads the fields of `self` (registered as `type`) from the subtree under `key`; false when there is none.
    bool ReadNode(const std::string& key, void* self, const platform::TypeInfo* type, const std::string& typeName);
    void Finish(ConfigNode& node, IVersionedConfigNode* versioned);

    std::unique_ptr<PropertyTree> root_;
    std::unordered_map<std::string, CachedNode> deserializedObjectsReferences;
    std::unordered_map<std::string, CachedNode> defaultObjectsReferences;
};

template <class T>
std::shared_ptr<T> Config::GetDeserializedPropertyTree(std::string_view key) {
    static_assert(std::is_base_of_v<ConfigNode, T>, "configuration nodes derive from ConfigNode");
    std::string k(key);
    if (std::shared_ptr<ConfigNode> cached = FindCached(k)) {
        if (auto typed = std::dynamic_pointer_cast<T>(cached)) return typed;
        ReportIncompatible(TypeNames::Of<T>(), *cached);
        return nullptr;
    }
    auto node = std::make_shared<T>();
    const platform::TypeInfo* type = platform::TypeRegistry::Of<T>();
    bool read = ReadNode(k, node.get(), type, TypeNames::Of<T>());
    IVersionedConfigNode* versioned = nullptr;
    if constexpr (std::is_base_of_v<IVersionedConfigNode, T>) versioned = node.get();
    if (read) Finish(*node, versioned);
    (read ? deserializedObjectsReferences : defaultObjectsReferences)[k] = CachedNode{node, node.get(), type};
    return node;
}

}  // namespace Tessaril
