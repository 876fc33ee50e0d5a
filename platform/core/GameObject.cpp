/*
 * Builds scene objects from components, passes active state down the transform tree, looks objects
 * up by name or tag, and hands destruction to the scene. The object owns its components, but the
 * scene is told of each attach, activation and deactivation. Activity is cached per object as its
 * own flag combined with its parent's state, so a change has to be pushed to descendants through
 * UpdateActiveInHierarchy. A Transform must be attached before the object is used, since
 * activation and path lookup dereference it.
 */
#include "platform/core/GameObject.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene) { SetName(std::move(name)); }

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return EngineContext::Current().scene().CreateObject(std::move(name), parent);
}

// Takes ownership of the component. The first Transform attached becomes the object's transform,
// and later components copy that pointer, so one attached before it would hold null. The scene is
// notified last, when the owner and transform links are already in place.
void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component& ref = *c;
    c->gameObject_ = this;
    components_.push_back(std::move(c));
    if (auto* t = dynamic_cast<Transform*>(&ref); t && !transform_) transform_ = t;
    ref.ownerTransform_ = transform_;
    scene_->OnComponentAttached(ref);
}

Component* GameObject::AddComponentByName(std::string_view typeName) {
    const TypeInfo* info = TypeRegistry::Find(typeName);
    if (!info || !info->addComponent) return nullptr;
    return info->addComponent(*this);
}

// Under an inactive parent, SetActive(true) only records the flag; the object wakes later, when
// the parent's own activation reaches it.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* p = transform_->parent();
    UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    // An unchanged result ends the walk here, so a child whose own flag is off keeps its whole
    // subtree inactive when the parent wakes.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (!now) {
        // Parent first, then children, as the engine notifies them.
        for (auto& c : components_) scene_->DeactivateComponent(*c);
        for (Transform* child : transform_->children_) child->gameObject().UpdateActiveInHierarchy(false);
    } else {
        transform_->CatchUpAfterInactive();
        // Snapshot: Awake/OnEnable may add components; those are handled when attached.
        std::size_t count = components_.size();
        // Indexing stays valid if a callback adds a component and the vector reallocates.
        // Retesting the flag stops the loop when a callback deactivates this object again.
        for (std::size_t i = 0; i < count && activeInHierarchy_; ++i) scene_->ActivateComponent(*components_[i]);
        // Iterates over a copy because callbacks may change the child list.
        std::vector<Transform*> kids = transform_->children_;
        for (Transform* child : kids)
            if (activeInHierarchy_) child->gameObject().UpdateActiveInHierarchy(true);
    }
}

// A path is split at its first slash: "Town/Store/Door" looks for active roots named "Town" and
// asks each one's transform for "Store/Door" until an active match turns up. A plain name scans
// the scene's objects in order.
GameObject* GameObject::Find(std::string_view name) {
    Scene& scene = EngineContext::Current().scene();
    if (auto slash = name.find('/'); slash != std::string_view::npos) {
        std::string_view rootName = name.substr(0, slash);
        for (GameObject* r : scene.RootObjects())
            if (r->name() == rootName && r->activeInHierarchy())
                if (Transform* t = r->transform().Find(name.substr(slash + 1));
                    t && t->gameObject().activeInHierarchy())
                    return &t->gameObject();
        return nullptr;
    }
    for (auto& go : scene.objects())
        if (go->activeInHierarchy_ && !go->destroyPending_ && go->name() == name) return go.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& go : EngineContext::Current().scene().objects())
        if (go->activeInHierarchy_ && !go->destroyPending_ && go->tag_ == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& go : EngineContext::Current().scene().objects())
        if (go->activeInHierarchy_ && !go->destroyPending_ && go->tag_ == tag) out.push_back(go.get());
    return out;
}

bool GameObject::SendMessage(std::string_view message, std::string_view argument) const {
    bool handled = false;
    std::size_t count = components_.size();
    // OnMessage stands left of the || so that it runs for every behaviour, even after an earlier
    // one has handled the message.
    for (std::size_t i = 0; i < count; ++i)
        if (auto* b = AsBehaviour(*components_[i])) handled = b->OnMessage(message, argument) || handled;
    return handled;
}

void Destroy(Object* object, float delay) {
    if (!object) return;
    // The object's own scene: while a context tears its scene down (OnDisable of the last objects), the context
    // no longer hands one out.
    if (auto* go = dynamic_cast<GameObject*>(object))
        go->scene().Destroy(object, delay);
    else if (auto* c = dynamic_cast<Component*>(object))
        c->gameObject().scene().Destroy(object, delay);
    else
        EngineContext::Current().scene().Destroy(object, delay);
}

// Does nothing for null or when the current context has no scene.
void DestroyImmediate(Object* object) {
    EngineContext& ctx = EngineContext::Current();
    if (object && ctx.hasScene()) ctx.scene().DestroyImmediate(object);
}

void KeepAcrossLoads(GameObject& object) { object.scene().MarkDontDestroyOnLoad(object); }

}  // namespace platform
