/*
 * Copies objects by way of JSON descriptions: a prefab already holds one, and a live object is
 * first written to one by Describe. The Instantiate overloads here all end in BuildDescription,
 * which builds the tree, resolves its references and applies an optional placement between the
 * scene's BeginBuild and EndBuild. CloneWriter decides how references are written, so that those
 * inside the cloned tree lead to the copy.
 */
#include "platform/core/Prefab.h"

#include <set>

#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

namespace {

// Objects inside the described tree become "@i/j" child paths from its root; everything else keeps its identity.
class CloneWriter : public FieldWriter {
public:
    explicit CloneWriter(const GameObject& root) : root_(root) {}
    // Climbs from the object to the root collecting sibling indexes, then writes them in reverse.
    // For child 2 of the root's child 0 the list is 2, 0 and the text "@0/2"; the root itself is
    // ".". An object outside the tree runs out of parents and is left to the base class.
    nlohmann::json ObjectRef(const GameObject* object) override {
        if (!object) return nullptr;
        std::vector<int> path;
        for (const Transform* t = &object->transform(); t; t = t->parent()) {
            if (t == &root_.transform()) {
                std::string s = "@";
                for (auto it = path.rbegin(); it != path.rend(); ++it)
                    s += (s.size() > 1 ? "/" : "") + std::to_string(*it);
                return s == "@" ? nlohmann::json(".") : nlohmann::json(s);
            }
            path.push_back(t->GetSiblingIndex());
        }
        return FieldWriter::ObjectRef(object);
    }
    nlohmann::json AssetRef(const Object* asset) override {
        // Kept for the builder's knownAssets, where FindAssetInstance looks assets up by instance
        // id.
        if (asset) assets.push_back(const_cast<Object*>(asset));
        return FieldWriter::AssetRef(asset);
    }
    std::vector<Object*> assets;

private:
    const GameObject& root_;
};

// Writes the keys that ApplyOverrides and BuildChildren read back, so a change on one side needs
// the other.
nlohmann::json Describe(const GameObject& go, CloneWriter& w) {
    nlohmann::json d = nlohmann::json::object();
    d["name"] = go.name();
    d["tag"] = go.tag();
    d["layer"] = go.layer;
    d["active"] = go.activeSelf();
    const Transform& t = go.transform();
    d["position"] = FieldCodec<Vector3>::Write(t.localPosition(), w);
    d["rotation"] = FieldCodec<Quaternion>::Write(t.localRotation(), w);
    d["scale"] = FieldCodec<Vector3>::Write(t.localScale(), w);
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : go.components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        // typeid on the object gives its dynamic type, so a component of a derived class is looked
        // up by that class.
        const TypeInfo* info = TypeRegistry::Find(std::type_index(typeid(*c)));
        if (!info) {
            Debug::LogWarning(std::string("Instantiate: component ") + typeid(*c).name() + " of '" + go.name() +
                              "' has no field table and is not copied.");
            continue;
        }
        nlohmann::json cd = info->WriteFields(info->cast(c.get()), w);
        cd["type"] = info->fullName;
        // Written only when false: a missing key leaves the added component's state alone.
        if (!c->enabled()) cd["enabled"] = false;
        comps.push_back(std::move(cd));
    }
    d["components"] = std::move(comps);
    nlohmann::json kids = nlohmann::json::array();
    for (Transform* child : t.children())
        if (!child->gameObject().isDestroyPending()) kids.push_back(Describe(child->gameObject(), w));
    d["children"] = std::move(kids);
    return d;
}

GameObject& BuildDescription(const nlohmann::json& desc, const std::string& file, Transform* parent,
                             std::vector<Object*> assets, const LocalPlacement* placement = nullptr) {
    Scene& scene = EngineContext::Current().scene();
    ContentDatabase* db = EngineContext::Current().Find<ContentDatabase>();
    ObjectBuilder builder(file, db);
    builder.knownAssets = std::move(assets);
    // Wake the copy only once its references point into it.
    scene.BeginBuild();
    GameObject* go = builder.Build(desc, parent, false);
    builder.ResolveReferences();
    for (const auto& e : builder.errors) Debug::LogError("Instantiate: " + e);
    // Build returns null for a refused description; the plain object gives the caller a valid
    // reference, and the errors are already logged.
    if (!go) go = &scene.CreateObject("GameObject", parent);
    if (placement) {
        // Before anything wakes: colliders join the physics world where the copy stands, not where the prefab did.
        go->transform().SetLocalPosition(placement->position);
        if (placement->rotation) go->transform().SetLocalRotation(*placement->rotation);
        go->transform().SetLocalScale(placement->scale);
    }
    scene.EndBuild();
    return *go;
}

}  // namespace

nlohmann::json DescribeObject(const GameObject& root) {
    CloneWriter w(root);
    return Describe(root, w);
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent) {
    return BuildDescription(prefab.description, prefab.file, parent, {});
}

GameObject& Instantiate(const Prefab& prefab, Transform* parent, const LocalPlacement& placement) {
    return BuildDescription(prefab.description, prefab.file, parent, {}, &placement);
}

GameObject& Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject& go = Instantiate(prefab, parent);
    // The pose is set after BuildDescription has ended the build; use the LocalPlacement overload
    // where components need their place on waking.
    go.transform().SetPositionAndRotation(position, rotation);
    return go;
}

GameObject& Instantiate(const GameObject& original, Transform* parent) {
    CloneWriter w(original);
    nlohmann::json desc = Describe(original, w);
    // Only the root is renamed; its children keep their names, so paths by name below it still
    // match.
    desc["name"] = original.name() + "(Clone)";
    return BuildDescription(desc, "(clone of '" + original.name() + "')", parent, w.assets);
}

GameObject& Instantiate(const GameObject& original, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject& go = Instantiate(original, parent);
    go.transform().SetPositionAndRotation(position, rotation);
    return go;
}

}  // namespace platform
