#pragma once
// Builds scene objects from object descriptions (JSON) and resolves the references between them afterwards.
//
// An object description:
//   { "name": "Store", "tag": "Building", "active": true, "id": "store",
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//     "prefab": "StoreBuilding",            // start from a prefab, then apply what follows
//     "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [2, 1, 2], "enabled": false } ],
//     "children": [ ... ],
//     // on a prefab instance: changes to the instance's own objects, by path from its root; listed components
//     // that the object has are overridden, others added, and children are added
//     "edits": [ { "path": "LockedPlot/UnlockTrigger", "active": false, "components": [...], "children": [...] } ] }
// References: "Town/Store" (a path from the scene's roots, or from the prefab's root inside a prefab),
// "#store" (an object with that id), "." (the root being built), "@0/2" (child indexes from that root).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"

namespace platform {

class ContentDatabase;

class Prefab;

class ObjectBuilder : public FieldReader {
public:
    // `file` names the source for error messages; `database` resolves prefabs and assets (may be null).
    ObjectBuilder(std::string file, ContentDatabase* database);

    // Builds one description (and its children) under `parent`. `sceneLevel` says whether references are
    // resolved against the scene's roots (scene files) or against this root (prefabs, clones).
    GameObject* Build(const nlohmann::json& desc, Transform* parent, bool sceneLevel);
    // Resolves the references collected so far; unresolved ones are errors.
    void ResolveReferences();

    void Error(const std::string& message) override;
    void DeferObjectRef(const std::string& path, std::function<bool(GameObject*)> assign) override;
    GameObject* FindInstance(int instanceId) override;
    Object* FindAsset(std::string_view name, std::type_index type) override;
    Object* FindAssetInstance(int instanceId) override;
    // Assets a clone's description refers to by instance id.
    std::vector<Object*> knownAssets;

    const std::string& file() const { return file_; }

private:
    GameObject* BuildObject(const nlohmann::json& desc, Transform* parent, int depth);
    void ApplyOverrides(GameObject& go, const nlohmann::json& desc, bool fromPrefab);
    void BuildChildren(GameObject& go, const nlohmann::json& desc, int depth);
    // A component description's "type" when it is text (null otherwise).
    static const std::string* TypeOf(const nlohmann::json& comp);
    void ReadComponent(GameObject& go, const nlohmann::json& comp, const std::string* type, bool allowOverride);
    GameObject* ResolvePath(const std::string& path, GameObject* root, bool sceneLevel);

    struct Fixup {
        std::string path;
        std::string where;
        GameObject* root;
        bool sceneLevel;
        std::function<bool(GameObject*)> assign;
    };
    std::string file_;
    ContentDatabase* database_;
    // The prefabs being built around this builder, outermost first, and how deep in objects the outer builders
    // already are: a prefab that contains itself (directly or through others) is an error, never a recursion
    // without end, and deep nesting across prefabs counts as one depth.
    std::vector<const Prefab*> prefabChain_;
    int outerDepth_ = 0;
    std::vector<Fixup> fixups_;
    std::vector<std::pair<std::string, GameObject*>> ids_;
    GameObject* currentRoot_ = nullptr;
    bool currentSceneLevel_ = true;
};

}  // namespace platform
