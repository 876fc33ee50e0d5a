#pragma once
// A tree of configuration properties read from a JSON document: leaf values by key (`Properties`) and child trees
// by key (`PropertyTrees`, also called containers). A JSON array becomes a tree with sequential layout keyed
// "0", "1", ... Paths join keys with '/' ("servicesFacade/servicesConfig/assetsServiceType"); a key that itself
// contains '/' is found as a whole first.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/core/Event.h"

namespace Tessaril {

class PropertyTree {
public:
    static constexpr char ConfigTreeSeparatorChar = '/';
    using Properties = std::map<std::string, nlohmann::json, std::less<>>;
    using PropertyTrees = std::map<std::string, std::unique_ptr<PropertyTree>, std::less<>>;

    explicit PropertyTree(bool sequentialLayout = false) : sequential_(sequentialLayout) {}
    PropertyTree(const PropertyTree&) = delete;
    PropertyTree& operator=(const PropertyTree&) = delete;

    // Objects become trees, arrays sequential trees, everything else a property (a non-container root gives an
    // empty tree).
    static std::unique_ptr<PropertyTree> FromJson(const nlohmann::json& value);
    nlohmann::json ToJson() const;
    std::unique_ptr<PropertyTree> Clone() const;

    bool HasSequentialLayout() const { return sequential_; }
    const Properties& properties() const { return properties_; }
    const PropertyTrees& propertyTrees() const { return trees_; }
    const PropertyTrees& containers() const { return trees_; }

    // Raised after this tree changed through one of the operations below.
    platform::Event<> ObjectChanged;

    bool ContainsKey(std::string_view path) const { return ContainsPropertyKey(path) || ContainsPropertyTreeKey(path); }
    bool ContainsPropertyKey(std::string_view path) const { return GetProperty(path) != nullptr; }
    bool ContainsPropertyTreeKey(std::string_view path) const { return GetPropertyTree(path) != nullptr; }
    bool ContainsContainerKey(std::string_view path) const { return ContainsPropertyTreeKey(path); }

    // Adds a property under an existing parent; false when the key is taken or the parent is missing.
    bool AddProperty(std::string_view path, nlohmann::json value);
    // Sets a property, creating missing parent trees; a tree under that key is replaced.
    void AddOrUpdateProperty(std::string_view path, nlohmann::json value);
    bool RemoveProperty(std::string_view path);
    // Adds a tree (an empty one when null) under an existing parent; the added tree, or null when the key is
    // taken or the parent is missing.
    PropertyTree* AddPropertyTree(std::string_view path, std::unique_ptr<PropertyTree> tree = nullptr);
    PropertyTree* AddContainer(std::string_view path, std::unique_ptr<PropertyTree> tree = nullptr) {
        return AddPropertyTree(path, std::move(tree));
    }
    bool RemovePropertyTree(std::string_view path);
    bool RemoveContainer(std::string_view path) { return RemovePropertyTree(path); }

    // The leaf value, or null when there is none.
    const nlohmann::json* GetProperty(std::string_view path) const;
    // The value converted to T, or `defaultValue` when missing or of another type.
    template <class T>
    requires(!std::is_pointer_v<T>) T GetProperty(std::string_view path, T defaultValue)
    const;
    std::string GetProperty(std::string_view path, const char* defaultValue) const {
        return GetProperty<std::string>(path, std::string(defaultValue));
    }
    PropertyTree* GetPropertyTree(std::string_view path);
    const PropertyTree* GetPropertyTree(std::string_view path) const;
    PropertyTree* GetContainer(std::string_view path) { return GetPropertyTree(path); }
    const PropertyTree* GetContainer(std::string_view path) const { return GetPropertyTree(path); }

    // Merges a patch: its properties are set (a null value removes the key), its keyed trees merged
    // recursively, its sequential trees (lists) replace what is there.
    void Update(const PropertyTree& patch);

private:
    // The tree holding the last key of `path`, and that key; null when a parent is missing.
    const PropertyTree* Parent(std::string_view path, std::string_view& leaf) const;
    PropertyTree* Parent(std::string_view path, std::string_view& leaf) {
        return const_cast<PropertyTree*>(std::as_const(*this).Parent(path, leaf));
    }
    void Merge(const PropertyTree& patch);

    bool sequential_;
    Properties properties_;
    PropertyTrees trees_;
};

template <class T>
requires(!std::is_pointer_v<T>) T PropertyTree::GetProperty(std::string_view path, T defaultValue)
const {
    const nlohmann::json* value = GetProperty(path);
    if (!value || value->is_null()) return defaultValue;
    if constexpr (std::is_same_v<T, bool>) {
        return value->is_boolean() ? value->get<bool>() : defaultValue;
    } else if constexpr (std::is_arithmetic_v<T>) {
        return value->is_number() ? value->get<T>() : defaultValue;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value->is_string() ? value->get<std::string>() : defaultValue;
    } else {
        try {
            return value->get<T>();
        } catch (const nlohmann::json::exception&) {
            return defaultValue;
        }
    }
}

}  // namespace Tessaril
