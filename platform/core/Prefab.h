#pragma once
// Prefabs (object templates authored in content/prefabs/*.json) and Instantiate, which builds a template or
// clones a live object. References inside the template point into the new copy; references to objects outside it
// keep pointing where they did.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/DataAsset.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"

namespace platform {

class Prefab : public DataAsset {
public:
    nlohmann::json description;  // the object description of the template's root
    std::string file;            // where it was read from, for error messages
};

// Builds a copy of the prefab under `parent` (world position kept as authored relative to the parent). The new
// objects wake after all their references are resolved.
GameObject& Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);
// A copy placed relative to `parent` before any of its components wake (so they start where it stands); without
// a rotation it keeps the prefab's.
struct LocalPlacement {
    Vector3 position;
    Vector3 scale{1, 1, 1};
    std::optional<Quaternion> rotation;
};
GameObject& Instantiate(const Prefab& prefab, Transform* parent, const LocalPlacement& placement);
// Clones a live object and its children (components with registered field tables are copied field by field).
GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

// Clones the object of a component and returns the copy's matching component.
template <class T>
T& Instantiate(const T& original, Transform* parent = nullptr) requires std::is_base_of_v<Component, T> {
    GameObject& copy = Instantiate(original.gameObject(), parent);
    std::vector<T*> list;
    copy.GetComponents<T>(list);
    std::vector<T*> originals;
    original.gameObject().template GetComponents<T>(originals);
    for (std::size_t i = 0; i < originals.size() && i < list.size(); ++i)
        if (originals[i] == &original) return *list[i];
    return *list.at(0);
}
template <class T>
T& Instantiate(const T& original, Vector3 position, Quaternion rotation,
               Transform* parent = nullptr) requires std::is_base_of_v<Component, T> {
    T& copy = Instantiate(original, parent);
    copy.transform().SetPositionAndRotation(position, rotation);
    return copy;
}

// Serialises a live object tree into an object description (what Instantiate clones from).
nlohmann::json DescribeObject(const GameObject& root);

}  // namespace platform
