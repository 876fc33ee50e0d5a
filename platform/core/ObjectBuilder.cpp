/*
 * Turns a JSON description into live scene objects in two passes. Build creates objects from the
 * root down and applies properties, components, children and edits, while object references are
 * queued through DeferObjectRef. ResolveReferences then looks up the queued paths and passes each
 * object found to its assign callback, so it has to run after Build. Problems are collected in
 * errors with file and JSON path, and building carries on with what it can. A prefab gets a nested
 * builder with its own ids and references.
 */
#include "platform/core/ObjectBuilder.h"

#include <algorithm>

#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

ObjectBuilder::ObjectBuilder(std::string file, ContentDatabase* database)
    : file_(std::move(file)), database_(database) {}

void ObjectBuilder::Error(const std::string& message) { errors.push_back(file_ + ": " + PathText() + ": " + message); }

// Starts with no root, so the first object BuildObject makes becomes the one that references are
// resolved from. The previous root and level are put back afterwards; a refused description gives
// null.
GameObject* ObjectBuilder::Build(const nlohmann::json& desc, Transform* parent, bool sceneLevel) {
    GameObject* savedRoot = currentRoot_;
    bool savedLevel = currentSceneLevel_;
    currentSceneLevel_ = sceneLevel;
    currentRoot_ = nullptr;
    GameObject* go = BuildObject(desc, parent, 0);
    currentRoot_ = savedRoot;
    currentSceneLevel_ = savedLevel;
    return go;
}

// Objects deeper than this (counted through prefabs) are refused: the builder recurses once per level.
constexpr int kMaxObjectDepth = 64;

static std::string ObjectSegment(const nlohmann::json& desc, std::size_t index) {
    std::string s = "[" + std::to_string(index) + "]";
    if (desc.is_object() && desc.contains("name") && desc["name"].is_string())
        s += "(" + desc["name"].get<std::string>() + ")";
    return s;
}

// Returns null only for a non-object description or one nested too deeply. A prefab that cannot be
// used is reported and replaced by a plain object, so the rest of the description still applies.
GameObject* ObjectBuilder::BuildObject(const nlohmann::json& desc, Transform* parent, int depth) {
    if (!desc.is_object()) {
        Error(std::string("expected an object description, found ") + JsonTypeName(desc));
        return nullptr;
    }
    // depth counts from this builder's root, outerDepth_ from the outermost one. For an instance
    // at depth 3 of the outermost builder, the prefab's root starts at 0 + 3 + 1 = 4; a sum of 64
    // is still built and 65 is refused.
    if (outerDepth_ + depth > kMaxObjectDepth) {
        Error("objects nested too deeply (a prefab that contains itself?)");
        return nullptr;
    }
    GameObject* go = nullptr;
    if (auto it = desc.find("prefab"); it != desc.end()) {
        const Prefab* prefab = it->is_string() && database_ ? database_->FindPrefab(it->get<std::string>()) : nullptr;
        if (!prefab) {
            PathScope scope(*this, "prefab");
            Error("no prefab named " + it->dump());
        } else if (std::find(prefabChain_.begin(), prefabChain_.end(), prefab) != prefabChain_.end()) {
            // If A contains B and B contains A, the chain is A, B when A turns up again, and the
            // message reads "A -> B -> A".
            PathScope scope(*this, "prefab");
            std::string chain;
            for (const Prefab* p : prefabChain_) chain += p->name() + " -> ";
            Error("prefab cycle: " + chain + prefab->name());
        } else {
            // The prefab's own references resolve inside the prefab.
            ObjectBuilder inner(prefab->file, database_);
            inner.prefabChain_ = prefabChain_;
            inner.prefabChain_.push_back(prefab);
            inner.outerDepth_ = outerDepth_ + depth + 1;
            go = inner.Build(prefab->description, parent, false);
            // References are resolved before the outer description's overrides run, so renaming an
            // object from outside cannot break a path written in the prefab.
            inner.ResolveReferences();
            for (auto& e : inner.errors) errors.push_back(e);
        }
    }
    if (!go) {
        std::string name = desc.value("name", std::string("GameObject"));
        go = &EngineContext::Current().scene().CreateObject(name, parent);
    }
    // Set before any field is read, because DeferObjectRef records the root with each reference.
    // Children find it set and leave it alone.
    if (!currentRoot_) currentRoot_ = go;
    ApplyOverrides(*go, desc, desc.contains("prefab"));
    BuildChildren(*go, desc, depth);
    // Edits come after the children, so a path may also lead to an object that "children" or an
    // earlier edit has just added.
    if (auto it = desc.find("edits"); it != desc.end()) {
        PathScope scope(*this, "edits");
        if (!desc.contains("prefab")) Error("edits change the objects of a prefab instance; this object has none");
        if (!it->is_array()) {
            Error("expected a list of edits");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                const nlohmann::json& edit = (*it)[i];
                PathScope one(*this, "[" + std::to_string(i) + "]");
                const auto path = edit.is_object() ? edit.find("path") : edit.end();
                if (!edit.is_object() || path == edit.end() || !path->is_string()) {
                    Error("an edit needs a \"path\" to an object of the instance");
                    continue;
                }
                Transform* target = go->transform().Find(path->get<std::string>());
                if (!target) {
                    Error("the instance has no object at " + path->dump());
                    continue;
                }
                // References and ids inside an edit belong to this builder, so they follow the
                // outer description's rules and not those of the prefab.
                ApplyOverrides(target->gameObject(), edit, true);
                BuildChildren(target->gameObject(), edit, depth);
            }
        }
    }
    return go;
}

void ObjectBuilder::BuildChildren(GameObject& go, const nlohmann::json& desc, int depth) {
    auto it = desc.find("children");
    if (it == desc.end()) return;
    PathScope scope(*this, "children");
    if (!it->is_array()) {
        Error("expected a list of objects");
        return;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        PathScope child(*this, ObjectSegment((*it)[i], i));
        BuildObject((*it)[i], &go.transform(), depth + 1);
    }
}

void ObjectBuilder::ApplyOverrides(GameObject& go, const nlohmann::json& desc, bool fromPrefab) {
    // Only keys that are present change the object; an instance keeps the prefab's values for the
    // rest. nlohmann::json sorts object keys by default, so "components" is read before "position"
    // whatever the order in the file.
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        PathScope scope(*this, key);
        if (key == "name") {
            std::string n;
            FieldCodec<std::string>::Read(n, v, *this);
            go.SetName(n);
        } else if (key == "tag") {
            std::string t;
            FieldCodec<std::string>::Read(t, v, *this);
            go.SetTag(t);
        } else if (key == "layer") {
            FieldCodec<int>::Read(go.layer, v, *this);
        } else if (key == "active") {
            bool a = true;
            FieldCodec<bool>::Read(a, v, *this);
            go.SetActive(a);
        } else if (key == "id") {
            if (!v.is_string()) {
                Error("expected text");
                continue;
            }
            // A duplicate is reported but still stored; "#id" lookups scan from the front, so the
            // first object keeps the id.
            for (auto& [id, obj] : ids_)
                if (id == v.get<std::string>()) Error("duplicate id " + v.dump());
            ids_.emplace_back(v.get<std::string>(), &go);
        } else if (key == "position") {
            Vector3 p;
            FieldCodec<Vector3>::Read(p, v, *this);
            go.transform().SetLocalPosition(p);
        } else if (key == "rotation") {
            Quaternion q;
            FieldCodec<Quaternion>::Read(q, v, *this);
            go.transform().SetLocalRotation(q);
        } else if (key == "scale") {
            Vector3 s{1, 1, 1};
            FieldCodec<Vector3>::Read(s, v, *this);
            go.transform().SetLocalScale(s);
        } else if (key == "components") {
            if (!v.is_array()) {
                Error("expected a list of components");
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string* type = TypeOf(v[i]);
                PathScope comp(*this, "[" + std::to_string(i) + "]" + (type ? "(" + *type + ")" : ""));
                ReadComponent(go, v[i], type, fromPrefab);
            }
        } else if (key == "children" || key == "prefab" || key == "comment" || key == "edits" || key == "path") {
            // handled by BuildObject / documentation only
        } else {
            Error("unknown object property");
        }
    }
}

// The pointer leads into the JSON value itself, so it is usable only while comp exists unchanged.
const std::string* ObjectBuilder::TypeOf(const nlohmann::json& comp) {
    if (!comp.is_object()) return nullptr;
    const auto it = comp.find("type");
    return it != comp.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

void ObjectBuilder::ReadComponent(GameObject& go, const nlohmann::json& comp, const std::string* type,
                                  bool allowOverride) {
    if (!type) {
        Error("a component needs a \"type\"");
        return;
    }
    const std::string& typeName = *type;
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info || info->kind != TypeKind::Component) {
        Error("unknown component type '" + typeName + "'");
        return;
    }
    Component* target = nullptr;
    // A Transform entry looks for the existing component even on a plain object. The first match
    // wins, so on an instance two entries of one type write to the same component.
    if (allowOverride || typeName == "Transform") {
        // On a prefab instance, a listed component that the prefab already has is overridden, not added.
        for (auto& c : go.components())
            if (info->cast(c.get())) {
                target = c.get();
                break;
            }
    }
    if (!target) {
        if (!info->addComponent) {
            Error("component type '" + typeName + "' cannot be added from content");
            return;
        }
        target = info->addComponent(go);
    }
    info->ReadFields(info->cast(target), comp, *this);
    // Applied after the fields, so the component is filled in before its enabled state changes;
    // without the key the state is left as it was.
    if (auto it = comp.find("enabled"); it != comp.end()) {
        PathScope scope(*this, "enabled");
        bool enabled = true;
        FieldCodec<bool>::Read(enabled, *it, *this);
        target->SetEnabled(enabled);
    }
}

void ObjectBuilder::DeferObjectRef(const std::string& path, std::function<bool(GameObject*)> assign) {
    // The JSON path, root and level are stored now because the scopes have closed and Build has
    // restored its state by the time ResolveReferences runs.
    fixups_.push_back({path, PathText(), currentRoot_, currentSceneLevel_, std::move(assign)});
}

GameObject* ObjectBuilder::FindInstance(int instanceId) {
    for (auto& go : EngineContext::Current().scene().objects())
        if (go->GetInstanceID() == instanceId && go->IsAlive()) return go.get();
    return nullptr;
}

Object* ObjectBuilder::FindAsset(std::string_view name, std::type_index type) {
    return database_ ? database_->FindAsset(name, type) : nullptr;
}

Object* ObjectBuilder::FindAssetInstance(int instanceId) {
    for (Object* a : knownAssets)
        if (a->GetInstanceID() == instanceId && a->IsAlive()) return a;
    return nullptr;
}

GameObject* ObjectBuilder::ResolvePath(const std::string& path, GameObject* root, bool sceneLevel) {
    if (path.empty() || path == ".") return root;
    // The ids are those read by this builder; ids inside a nested prefab are held by its own
    // builder and are not found here.
    if (path[0] == '#') {
        for (auto& [id, obj] : ids_)
            if (id == std::string_view(path).substr(1)) return obj;
        return nullptr;
    }
    if (path[0] == '@') {
        Transform* t = root ? &root->transform() : nullptr;
        std::string_view rest = std::string_view(path).substr(1);
        // "@0/2" goes to child 0 of the root and then to that child's child 2. An index out of
        // range makes t null, which ends the loop and the lookup; "@" alone gives the root.
        while (t && !rest.empty()) {
            auto slash = rest.find('/');
            int index = std::atoi(std::string(rest.substr(0, slash)).c_str());
            t = index >= 0 && index < t->childCount() ? t->GetChild(index) : nullptr;
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
        return t ? &t->gameObject() : nullptr;
    }
    if (!sceneLevel) {
        Transform* t = root ? root->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // From the scene's roots, inactive objects included.
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (GameObject* r : EngineContext::Current().scene().RootObjects()) {
        // Root names may repeat. For "Town/Store", a root named Town without a Store below it is
        // passed over and the next Town is tried.
        if (r->name() != first) continue;
        if (slash == std::string::npos) return r;
        if (Transform* t = r->transform().Find(std::string_view(path).substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

void ObjectBuilder::ResolveReferences() {
    std::vector<Fixup> list;
    // Emptying the queue first means a reference deferred by an assign callback does not alter the
    // list being walked, and a second call does not repeat these.
    list.swap(fixups_);
    for (auto& f : list) {
        GameObject* target = ResolvePath(f.path, f.root, f.sceneLevel);
        if (!target) {
            errors.push_back(file_ + ": " + f.where + ": dangling reference '" + f.path + "'");
        } else if (!f.assign(target)) {
            errors.push_back(file_ + ": " + f.where + ": '" + f.path + "' has no component of the referenced type");
        }
    }
}

}  // namespace platform
