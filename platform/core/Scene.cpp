/*
 * Holds the GameObjects of a scene and carries their components through waking, enabling,
 * starting, updating and destruction. ActivateComponent wakes and enables a component and queues a
 * behaviour that has yet to start; RunPendingStarts then moves it into the update lists. Those
 * lists hold raw pointers while each member stores its own slot, so removal leaves a null hole
 * that a later pass closes. Destroy marks and queues, and RunCleanup does the teardown, followed
 * by a requested load. Callbacks may change these lists midway, so the walks rely on indices,
 * counts taken up front, or Refs.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Routine.h"

namespace platform {

Scene::Scene() = default;

Scene::~Scene() {
    // Tear down without lifecycle calls into half-destroyed state: disable and destroy roots one by one.
    for (GameObject* r : RootObjects()) DestroyObjectNow(*r);
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& ref = *go;
    // The slot is the object's index in objects_; DestroyObjectNow uses it to remove the object
    // without a search, so it must follow every move within the vector.
    ref.sceneSlot_ = static_cast<int>(objects_.size());
    objects_.push_back(std::move(go));
    if (parent) {
        // Set the parent before the transform is attached so the object wakes with its final activity.
        ref.activeInHierarchy_ = parent->gameObject().activeInHierarchy();
    }
    auto t = std::make_unique<Transform>();
    Transform& tr = *t;
    if (parent) {
        tr.parent_ = parent;
        parent->children_.push_back(&tr);
        parent->childrenStale_ = false;
    }
    ref.AttachComponent(std::move(t));
    return ref;
}

// The list is a snapshot, because the callers that destroy roots while walking it cause objects_
// to be reordered.
std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (auto& go : objects_)
        if (!go->transform_->parent_ && go->IsAlive()) roots.push_back(go.get());
    return roots;
}

// ---- lifecycle ----

void Scene::OnComponentAttached(Component& c) {
    if (building()) {
        // Remembering the slot lets ForgetBuildQueued blank this entry if the component is
        // destroyed before the build ends.
        c.buildSlot_ = static_cast<int>(buildQueue_.size());
        buildQueue_.push_back(&c);
    } else
        ActivateComponent(c);
}

// Can be called repeatedly: awoken_ limits Awake to one call and enableCalled_ pairs OnEnable with
// OnDisable. A disabled component on an active object still gets Awake, but stops before OnEnable.
void Scene::ActivateComponent(Component& c) {
    if (building() || c.destroyPending_ || !c.gameObject_->activeInHierarchy_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
        // Awake may have destroyed the component or deactivated its object, so the conditions are
        // tested again.
        if (c.destroyPending_ || !c.gameObject_->activeInHierarchy_) return;
    }
    if (!c.enabled_ || c.enableCalled_) return;
    // Set before the call so that a disable from inside OnEnable is seen by DeactivateComponent,
    // which clears the flag and runs OnDisable; the test after the call then keeps the behaviour
    // off the lists.
    c.enableCalled_ = true;
    c.OnEnable();
    if (!c.enableCalled_) return;  // it switched itself off again
    if (auto* b = AsBehaviour(c)) {
        if (!b->started_) {
            // A behaviour disabled and enabled again before its Start keeps its old entry, so it
            // isn't queued twice.
            if (b->startSlot_ < 0) {
                b->startSlot_ = static_cast<int>(pendingStarts_.size());
                pendingStarts_.push_back(b);
            }
        } else {
            AddToUpdate(*b);
        }
    }
}

// On deactivation of an object, activeInHierarchy_ must already be false when this runs, otherwise
// the routines go on. They are stopped ahead of the enableCalled_ test because a disabled
// behaviour can still have some running.
void Scene::DeactivateComponent(Component& c) {
    auto* b = AsBehaviour(c);
    // Routines stop with their object's deactivation (not with a mere disable of the behaviour).
    if (b && !c.gameObject_->activeInHierarchy_) b->StopAllCoroutines();
    if (!c.enableCalled_) return;
    // Cleared before OnDisable, so a nested deactivation returns early instead of calling
    // OnDisable twice.
    c.enableCalled_ = false;
    if (b) RemoveFromUpdate(*b);
    c.OnDisable();
}

// A slot of -1 means "not listed", which makes a repeated call harmless. The two lists are
// independent: a behaviour can be in one and not the other.
void Scene::AddToUpdate(Behaviour& b) {
    if (!b.noUpdate_ && b.updateSlot_ < 0) {
        b.updateSlot_ = static_cast<int>(update_.size());
        update_.push_back(&b);
    }
    if (!b.noLateUpdate_ && b.lateUpdateSlot_ < 0) {
        b.lateUpdateSlot_ = static_cast<int>(lateUpdate_.size());
        lateUpdate_.push_back(&b);
    }
}

void Scene::RemoveFromUpdate(Behaviour& b) {
    // Leave a hole while a walk is going on; compaction closes it.
    if (b.updateSlot_ >= 0) {
        update_[static_cast<std::size_t>(b.updateSlot_)] = nullptr;
        b.updateSlot_ = -1;
        updateDirty_ = true;
    }
    if (b.lateUpdateSlot_ >= 0) {
        lateUpdate_[static_cast<std::size_t>(b.lateUpdateSlot_)] = nullptr;
        b.lateUpdateSlot_ = -1;
        updateDirty_ = true;
    }
}

void Scene::RunPendingStarts() {
    // Behaviours enabled during these Starts wait for the next frame. Each entry knows its slot, so forgetting a
    // destroyed one is O(1) even while this walk goes on.
    const std::size_t count = pendingStarts_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = pendingStarts_[i];
        if (!b) continue;  // destroyed before it started
        // The entry is released before Start runs, so destroying the behaviour from there finds no
        // slot to blank.
        pendingStarts_[i] = nullptr;
        b->startSlot_ = -1;
        if (b->started_ || !b->enableCalled_) continue;  // a disabled behaviour starts when enabled again
        // Set before Start, so a disable and enable inside it leads ActivateComponent straight to
        // AddToUpdate rather than queuing a second Start.
        b->started_ = true;
        b->Start();
        if (b->enableCalled_ && !b->destroyPending_) AddToUpdate(*b);
    }
    // Entries added during the walk move to the front and are renumbered. With count 3 and two
    // additions in slots 3 and 4, these end up in slots 0 and 1.
    pendingStarts_.erase(pendingStarts_.begin(), pendingStarts_.begin() + static_cast<std::ptrdiff_t>(count));
    for (std::size_t i = 0; i < pendingStarts_.size(); ++i)
        if (pendingStarts_[i]) pendingStarts_[i]->startSlot_ = static_cast<int>(i);
}

void Scene::RunUpdate() {
    // A nonzero walker count holds off the compaction in RunLateUpdate, which would shift entries
    // under this loop's index.
    ++updateWalkers_;
    const std::size_t count = update_.size();  // behaviours added during the walk update from the next frame
    for (std::size_t i = 0; i < count; ++i) {
        // Read by index on each pass, since a behaviour added by Update can make the vector
        // reallocate.
        Behaviour* b = update_[i];
        if (!b) continue;
        b->Update();
        // noUpdate_ is looked at after the call, so a behaviour that has it set by then is dropped
        // here. The slot test skips one that already left the list during its own Update.
        if (b->noUpdate_ && b->updateSlot_ >= 0) {
            update_[static_cast<std::size_t>(b->updateSlot_)] = nullptr;
            b->updateSlot_ = -1;
            updateDirty_ = true;
        }
    }
    --updateWalkers_;
}

void Scene::RunLateUpdate() {
    ++updateWalkers_;
    // Taken when this phase begins, so behaviours added during RunUpdate are included and get
    // LateUpdate in the same frame.
    const std::size_t count = lateUpdate_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = lateUpdate_[i];
        if (!b) continue;
        b->LateUpdate();
        if (b->noLateUpdate_ && b->lateUpdateSlot_ >= 0) {
            lateUpdate_[static_cast<std::size_t>(b->lateUpdateSlot_)] = nullptr;
            b->lateUpdateSlot_ = -1;
            updateDirty_ = true;
        }
    }
    --updateWalkers_;
    // Closes the holes of both lists, as they share one dirty flag. For example, [A, null, C]
    // becomes [A, C] and C's slot changes from 2 to 1. Until then UpdateListSize counts the holes
    // too.
    if (updateDirty_ && updateWalkers_ == 0) {
        auto compact = [](std::vector<Behaviour*>& v, int Behaviour::*slot) {
            std::erase(v, nullptr);
            for (std::size_t i = 0; i < v.size(); ++i) v[i]->*slot = static_cast<int>(i);
        };
        compact(update_, &Behaviour::updateSlot_);
        compact(lateUpdate_, &Behaviour::lateUpdateSlot_);
        updateDirty_ = false;
    }
}

// Collects Refs first because fn may create or destroy objects. One destroyed by an earlier call
// is skipped, but one merely disabled by it is still visited.
void Scene::ForEachActiveBehaviour(const std::function<void(Behaviour&)>& fn) {
    std::vector<Ref<Behaviour>> list;
    for (auto& go : objects_) {
        if (!go->activeInHierarchy_ || go->destroyPending_) continue;
        for (auto& c : go->components_)
            if (auto* b = AsBehaviour(*c); b && b->isActiveAndEnabled()) list.emplace_back(b);
    }
    for (auto& r : list)
        if (Behaviour* b = r.get()) fn(*b);
}

// ---- destruction ----

void Scene::Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    if (delay > 0.0f) {
        // The target isn't marked yet, so it lives on normally until due. A delay of 2 requested
        // at time 10 is stored as 12.
        delayedDestroys_.push_back({Ref<Object>(object), EngineContext::Current().time().time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroyPending_) return;
        // Marks just the object, which keeps a second request from queuing it again. Its
        // components are marked and disabled later, in DestroyObjectNow, so they can still be
        // updated this frame.
        go->destroyPending_ = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Debug::LogError("Can't destroy Transform component of '" + c->gameObject().name() +
                            "'; destroy the GameObject instead.");
            return;
        }
        if (c->destroyPending_) return;
        c->destroyPending_ = true;
    } else {
        Debug::LogWarning("Destroy: '" + object->name() + "' is not a scene object; ignored.");
        return;
    }
    pendingDestroys_.emplace_back(object);
}

// Doesn't test destroyPending_, because RunCleanup passes in objects that Destroy has already
// marked. A Transform is ignored without a message.
void Scene::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyObjectNow(*go);
    else if (auto* c = dynamic_cast<Component*>(object); c && !dynamic_cast<Transform*>(c))
        DestroyComponentNow(*c);
}

// Lists parents ahead of their children. DestroyObjectNow depends on this order: forwards for the
// callbacks, backwards for freeing.
void Scene::CollectSubtree(GameObject& go, std::vector<GameObject*>& out) {
    out.push_back(&go);
    for (Transform* child : go.transform_->children_) CollectSubtree(child->gameObject(), out);
}

// Blanks the entry instead of erasing it, so the slots of the others stay right and a running
// RunPendingStarts keeps its place.
void Scene::ForgetPendingStart(Behaviour& b) {
    if (b.startSlot_ < 0) return;
    pendingStarts_[static_cast<std::size_t>(b.startSlot_)] = nullptr;
    b.startSlot_ = -1;
}

void Scene::ForgetBuildQueued(Component& c) {
    if (c.buildSlot_ < 0) return;
    buildQueue_[static_cast<std::size_t>(c.buildSlot_)] = nullptr;
    c.buildSlot_ = -1;
}

// Works in passes over the whole subtree: disable, OnDestroy, unlink, drop from the queues, free.
// OnDestroy thus runs while every object of the subtree is still allocated and linked.
void Scene::DestroyObjectNow(GameObject& go) {
    if (!go.IsAlive()) return;
    std::vector<GameObject*> subtree;
    CollectSubtree(go, subtree);
    for (GameObject* o : subtree) o->destroyPending_ = true;
    // OnDisable for everything active, parent first; then OnDestroy for everything that woke.
    for (GameObject* o : subtree) {
        bool wasActive = o->activeInHierarchy_;
        // Must be cleared before DeactivateComponent, which stops routines only when the object is
        // inactive.
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) {
            if (wasActive || c->enableCalled_)
                DeactivateComponent(*c);
            else if (auto* b = AsBehaviour(*c))
                b->StopAllCoroutines();
        }
    }
    for (GameObject* o : subtree)
        for (auto& c : o->components_) {
            c->destroyPending_ = true;
            if (c->awoken_) c->OnDestroy();
            // Stops again, to catch routines started from OnDisable or OnDestroy.
            if (auto* b = AsBehaviour(*c)) b->StopAllCoroutines();
        }
    // Done while parent_ is still set; the two steps that follow cut the subtree off from its
    // ancestors.
    go.transform_->AddTrackedAbove(-go.transform_->trackedBelow_);
    if (Transform* p = go.transform_->parent_) std::erase(p->children_, go.transform_);
    go.transform_->parent_ = nullptr;
    for (GameObject* o : subtree) {
        for (auto& c : o->components_) {
            c->MarkDestroyed();
            if (auto* b = AsBehaviour(*c)) {
                ForgetPendingStart(*b);
                RemoveFromUpdate(*b);
            }
            ForgetBuildQueued(*c);
        }
        // changed_ holds raw pointers, so a queued transform is blanked before it is freed;
        // TakeChangedTransforms skips the hole.
        if (Transform* t = o->transform_; t->queued_) {
            changed_[static_cast<std::size_t>(t->changedSlot_)] = nullptr;
            t->queued_ = false;
        }
        o->MarkDestroyed();
    }
    // Free children before parents; swap-remove keeps removal O(1).
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        std::size_t slot = static_cast<std::size_t>((*it)->sceneSlot_);
        std::size_t last = objects_.size() - 1;
        // With five objects and slot 1 to remove, the object in slot 4 moves to slot 1, its
        // sceneSlot_ becomes 1 and the tail is popped. After a removal, objects_ may therefore no
        // longer be in creation order.
        if (slot != last) {
            std::swap(objects_[slot], objects_[last]);
            objects_[slot]->sceneSlot_ = static_cast<int>(slot);
        }
        objects_.pop_back();
    }
}

void Scene::DestroyComponentNow(Component& c) {
    GameObject& go = *c.gameObject_;
    c.destroyPending_ = true;
    DeactivateComponent(c);
    auto* b = AsBehaviour(c);
    if (c.awoken_) c.OnDestroy();
    if (b) {
        // The object may still be active here, in which case DeactivateComponent left the routines
        // running.
        b->StopAllCoroutines();
        ForgetPendingStart(*b);
        RemoveFromUpdate(*b);
    }
    ForgetBuildQueued(c);
    c.MarkDestroyed();
    // This frees the component, so c and b must not be used afterwards.
    std::erase_if(go.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void Scene::MarkDontDestroyOnLoad(GameObject& object) {
    Transform& root = object.transform().root();
    if (&root != &object.transform())
        Debug::LogWarning("KeepAcrossLoads only works for root objects; keeping the root of '" + object.name() + "'.");
    // LoadNow checks the flag on roots alone, so setting it here keeps the whole tree.
    root.gameObject().keepAcrossLoads_ = true;
}

// ---- end of frame: destroys and scene loads ----

void Scene::RunCleanup() {
    // Delayed destroys come first: those now due join pendingDestroys_ and are carried out by the
    // loop below in this same call. Targets that are already gone are dropped.
    if (!delayedDestroys_.empty()) {
        double now = EngineContext::Current().time().time;
        std::vector<DelayedDestroy> keep;
        std::vector<Object*> due;
        for (auto& d : delayedDestroys_) {
            if (!d.target) continue;
            // The small tolerance lets a time that rounding left just short of the due time count
            // as reached.
            if (d.at <= now + 1e-9)
                due.push_back(d.target.get());
            else
                keep.push_back(d);
        }
        delayedDestroys_.swap(keep);
        for (Object* o : due) Destroy(o, 0.0f);
    }
    // OnDestroy may destroy more objects; those go in the same frame.
    while (!pendingDestroys_.empty()) {
        std::vector<Ref<Object>> list;
        // Swapping empties the member, so requests made from OnDestroy collect there for another
        // round while this list is walked. A component whose object went earlier in the list reads
        // empty and is skipped.
        list.swap(pendingDestroys_);
        for (auto& r : list)
            if (Object* o = r.get()) DestroyImmediate(o);
    }
    if (loadRequested_) {
        loadRequested_ = false;
        LoadNow(pendingLoad_);
    }
}

void Scene::QueueChanged(Transform& t) {
    t.changedSlot_ = static_cast<int>(changed_.size());
    changed_.push_back(&t);
}

// Appends to out without clearing it. Resetting queued_ allows a transform to be queued again, and
// those no longer tracked are left out.
void Scene::TakeChangedTransforms(std::vector<Transform*>& out) {
    for (Transform* t : changed_) {
        if (!t) continue;  // destroyed since it moved
        t->queued_ = false;
        if (t->tracked_) out.push_back(t);
    }
    changed_.clear();
}

// ---- scene loading ----

void Scene::BeginBuild() { ++buildDepth_; }

void Scene::EndBuild() {
    // Builds can nest, and just the outermost end wakes the components. An end without a matching
    // begin does nothing.
    if (buildDepth_ == 0 || --buildDepth_ > 0) return;
    std::vector<Component*> queue;
    // The depth is already 0, so components attached during the wakes below are activated at once
    // and don't enter this queue.
    queue.swap(buildQueue_);
    // Refs are needed because one component's Awake may destroy another that is still waiting.
    std::vector<Ref<Component>> refs;
    refs.reserve(queue.size());
    for (Component* c : queue)
        if (c) {
            c->buildSlot_ = -1;
            refs.emplace_back(c);
        }
    for (auto& r : refs)
        if (Component* c = r.get()) ActivateComponent(*c);
}

// Registering a name again replaces its earlier builder.
void Scene::RegisterBuilder(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }

// Just records the name; with several requests before the cleanup, the last one wins.
void Scene::RequestLoad(std::string name) {
    pendingLoad_ = std::move(name);
    loadRequested_ = true;
}

// Roots that aren't kept go with their whole subtree. If the name is found nowhere, an error is
// logged and the scene is left with the kept objects, under the new name.
void Scene::LoadNow(const std::string& name) {
    for (GameObject* r : RootObjects())
        if (!r->keepAcrossLoads_) DestroyObjectNow(*r);
    name_ = name;
    // Holding back Awake until EndBuild means the first component to wake already finds the other
    // built objects in place.
    BeginBuild();
    if (auto it = builders_.find(name); it != builders_.end()) {
        it->second(*this);
    } else if (auto* db = EngineContext::Current().Find<ContentDatabase>()) {
        db->BuildScene(name, *this);
    } else {
        Debug::LogError("Scene '" + name + "' couldn't be loaded: it is neither registered nor in the content.");
    }
    EndBuild();
}

// Returns a reference to the scene's own string, whose content changes with the next load; copy it
// to keep the old name.
const std::string& SceneManager::GetActiveSceneName() { return EngineContext::Current().scene().name(); }
void SceneManager::LoadScene(std::string name) { EngineContext::Current().scene().RequestLoad(std::move(name)); }
void SceneManager::RegisterScene(std::string name, Scene::Builder builder) {
    EngineContext::Current().scene().RegisterBuilder(std::move(name), std::move(builder));
}

}  // namespace platform
