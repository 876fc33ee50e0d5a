/*
 * Holds each level of a configuration in two maps, one for leaf values and one for owned child
 * trees; a key is in at most one of them. Lookups, additions and removals let Parent walk the path
 * and then act on the tree it returns, while AddOrUpdateProperty walks by itself because it
 * creates what is missing. These changes raise ObjectChanged afterwards on the tree holding the
 * key, not on its ancestors. Pointers to child trees last until that tree is removed or replaced.
 */
#include "framework/core/PropertyTree.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace Tessaril {

std::unique_ptr<PropertyTree> PropertyTree::FromJson(const nlohmann::json& value) {
    // The layout is recorded even for an empty array, which ToJson then writes as [] and not {}.
    auto tree = std::make_unique<PropertyTree>(value.is_array());
    auto add = [&tree](std::string key, const nlohmann::json& v) {
        if (v.is_object() || v.is_array())
            tree->trees_.emplace(std::move(key), FromJson(v));
        else
            tree->properties_.emplace(std::move(key), v);
    };
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) add(it.key(), it.value());
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) add(std::to_string(i), value[i]);
    }
    return tree;
}

nlohmann::json PropertyTree::ToJson() const {
    if (sequential_) {
        // Keys are indexes; order by number, dropping gaps left by removals.
        std::vector<std::pair<std::size_t, nlohmann::json>> items;
        // The maps sort keys as text, with "10" before "2", so the number is needed to restore the
        // order. A key that is not wholly a number, or overflows, becomes SIZE_MAX and goes last.
        auto index = [](const std::string& key) {
            std::size_t n = 0;
            auto [p, ec] = std::from_chars(key.data(), key.data() + key.size(), n);
            return ec == std::errc() && p == key.data() + key.size() ? n : SIZE_MAX;
        };
        for (const auto& [k, v] : properties_) items.emplace_back(index(k), v);
        for (const auto& [k, t] : trees_) items.emplace_back(index(k), t->ToJson());
        // Keys "0", "2" and "10" become elements 0, 1 and 2; equal indexes keep values before
        // trees.
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        nlohmann::json array = nlohmann::json::array();
        for (auto& item : items) array.push_back(std::move(item.second));
        return array;
    }
    nlohmann::json object = nlohmann::json::object();
    for (const auto& [k, v] : properties_) object[k] = v;
    for (const auto& [k, t] : trees_) object[k] = t->ToJson();
    return object;
}

std::unique_ptr<PropertyTree> PropertyTree::Clone() const {
    auto copy = std::make_unique<PropertyTree>(sequential_);
    copy->properties_ = properties_;
    for (const auto& [k, t] : trees_) copy->trees_.emplace(k, t->Clone());
    return copy;
}

// Splits at the first '/' and, after each step down, tries the rest as one key again. With a tree
// "a" holding the key "b/c", the path "a/b/c" ends in "a" with leaf "b/c". A key containing '/'
// can only match as the last one, not as a tree passed on the way.
const PropertyTree* PropertyTree::Parent(std::string_view path, std::string_view& leaf) const {
    if (properties_.count(path) || trees_.count(path)) {
        leaf = path;
        return this;
    }
    const PropertyTree* tree = this;
    for (;;) {
        std::size_t slash = path.find(ConfigTreeSeparatorChar);
        if (slash == std::string_view::npos) {
            // The leaf need not exist, which lets the Add methods use the result as the place to
            // insert.
            leaf = path;
            return tree;
        }
        auto it = tree->trees_.find(path.substr(0, slash));
        if (it == tree->trees_.end()) return nullptr;
        tree = it->second.get();
        path = path.substr(slash + 1);
        if (tree->properties_.count(path) || tree->trees_.count(path)) {
            leaf = path;
            return tree;
        }
    }
}

const nlohmann::json* PropertyTree::GetProperty(std::string_view path) const {
    std::string_view leaf;
    const PropertyTree* parent = Parent(path, leaf);
    if (!parent) return nullptr;
    auto it = parent->properties_.find(leaf);
    return it == parent->properties_.end() ? nullptr : &it->second;
}

PropertyTree* PropertyTree::GetPropertyTree(std::string_view path) {
    return const_cast<PropertyTree*>(std::as_const(*this).GetPropertyTree(path));
}

const PropertyTree* PropertyTree::GetPropertyTree(std::string_view path) const {
    std::string_view leaf;
    const PropertyTree* parent = Parent(path, leaf);
    if (!parent) return nullptr;
    auto it = parent->trees_.find(leaf);
    return it == parent->trees_.end() ? nullptr : it->second.get();
}

bool PropertyTree::AddProperty(std::string_view path, nlohmann::json value) {
    std::string_view leaf;
    PropertyTree* parent = Parent(path, leaf);
    // An empty leaf comes from an empty path or a trailing '/', as in "a/", and is refused.
    if (!parent || leaf.empty() || parent->properties_.count(leaf) || parent->trees_.count(leaf)) return false;
    parent->properties_.emplace(std::string(leaf), std::move(value));
    parent->ObjectChanged();
    return true;
}

void PropertyTree::AddOrUpdateProperty(std::string_view path, nlohmann::json value) {
    PropertyTree* tree = this;
    // A root key equal to the whole path is set directly, slashes included, instead of being
    // split.
    if (!properties_.count(path) && !trees_.count(path)) {
        // Create the missing parents.
        for (std::size_t slash; (slash = path.find(ConfigTreeSeparatorChar)) != std::string_view::npos;) {
            std::string_view key = path.substr(0, slash);
            auto it = tree->trees_.find(key);
            if (it == tree->trees_.end()) {
                // A value in the way is dropped: setting "a/b" turns a value "a" into a tree.
                tree->properties_.erase(std::string(key));
                it = tree->trees_.emplace(std::string(key), std::make_unique<PropertyTree>()).first;
            }
            tree = it->second.get();
            path = path.substr(slash + 1);
        }
    }
    // A tree under the key goes first, to keep the key out of both maps.
    if (auto t = tree->trees_.find(path); t != tree->trees_.end()) tree->trees_.erase(t);
    tree->properties_.insert_or_assign(std::string(path), std::move(value));
    tree->ObjectChanged();
}

bool PropertyTree::RemoveProperty(std::string_view path) {
    std::string_view leaf;
    PropertyTree* parent = Parent(path, leaf);
    if (!parent) return false;
    auto it = parent->properties_.find(leaf);
    if (it == parent->properties_.end()) return false;
    parent->properties_.erase(it);
    parent->ObjectChanged();
    return true;
}

PropertyTree* PropertyTree::AddPropertyTree(std::string_view path, std::unique_ptr<PropertyTree> tree) {
    std::string_view leaf;
    PropertyTree* parent = Parent(path, leaf);
    if (!parent || leaf.empty() || parent->properties_.count(leaf) || parent->trees_.count(leaf)) return nullptr;
    if (!tree) tree = std::make_unique<PropertyTree>();
    PropertyTree* added = tree.get();
    parent->trees_.emplace(std::string(leaf), std::move(tree));
    parent->ObjectChanged();
    return added;
}

bool PropertyTree::RemovePropertyTree(std::string_view path) {
    std::string_view leaf;
    PropertyTree* parent = Parent(path, leaf);
    if (!parent) return false;
    auto it = parent->trees_.find(leaf);
    if (it == parent->trees_.end()) return false;
    parent->trees_.erase(it);
    parent->ObjectChanged();
    return true;
}

// Raises no event, so that Update can announce the whole merge once, on its own tree. Merging
// {"a": null, "b": {"x": 2}} into {"a": 1, "b": {"x": 1, "y": 3}} leaves {"b": {"x": 2, "y": 3}}.
void PropertyTree::Merge(const PropertyTree& patch) {
    for (const auto& [key, value] : patch.properties_) {
        trees_.erase(key);
        if (value.is_null())
            properties_.erase(key);
        else
            properties_.insert_or_assign(key, value);
    }
    for (const auto& [key, subtree] : patch.trees_) {
        properties_.erase(key);
        auto it = trees_.find(key);
        // Lists are replaced whole because merging by index would leave surplus old elements:
        // patching [1, 2, 3] with [9] gives [9], not [9, 2, 3]. The copy is deep, as the patch
        // keeps its own trees.
        if (it == trees_.end() || subtree->sequential_ || it->second->sequential_)
            trees_.insert_or_assign(key, subtree->Clone());
        else
            it->second->Merge(*subtree);
    }
}

void PropertyTree::Update(const PropertyTree& patch) {
    Merge(patch);
    ObjectChanged();
}

}  // namespace Tessaril
