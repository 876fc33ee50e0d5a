#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

namespace {

bool BoundsOverlap(Vector3 a0, Vector3 a1, Vector3 b0, Vector3 b1) {
    return a0.x <= b1.x && b0.x <= a1.x && a0.y <= b1.y && b0.y <= a1.y && a0.z <= b1.z && b0.z <= a1.z;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
    // Room for a steady scene up front, so the first steps do not grow these while the game plays.
    contacts_.reserve(256);
    next_.reserve(256);
    exits_.reserve(64);
    enters_.reserve(64);
    changed_.reserve(256);
    receivers_.reserve(16);
    hook_ = EngineContext::Current().AddHook(FramePhase::Physics, [this] { Step(); });
}

PhysicsWorld::~PhysicsWorld() {
    if (EngineContext* ctx = EngineContext::TryCurrent()) ctx->RemoveHook(hook_);
    for (Entry& e : entries_)
        if (e.collider) e.collider->slot_ = -1;
}

std::size_t PhysicsWorld::StaticCount() const { return grid_.size(); }

void PhysicsWorld::Register(Collider& c) {
    if (c.slot_ >= 0) return;
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    }
    Entry& e = entries_[slot];
    e.collider = &c;
    e.body = nullptr;
    e.movingIndex = -1;
    e.transform = &c.transform();
    c.slot_ = static_cast<int>(slot);
    auto [it, fresh] = byTransform_.try_emplace(e.transform, slot);
    e.nextOnTransform = fresh ? -1 : int64_t(it->second);
    it->second = slot;
    // Tracking stays on once set: another collider may arrive on the object, and the flag is cheap.
    c.transform().SetChangeTracking(true);
    UpdateTurnTracking(c.transform());
    UpdateEntry(slot);
    pending_.emplace_back(slot, e.generation);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.slot_ < 0) return;
    uint32_t slot = static_cast<uint32_t>(c.slot_);
    // Contacts end silently: a disabled, deactivated or destroyed collider gets no exit call.
    std::erase_if(contacts_, [slot](uint64_t k) { return uint32_t(k >> 32) == slot || uint32_t(k) == slot; });
    Entry& e = entries_[slot];
    if (e.movingIndex >= 0)
        SetMoving(slot, false);
    else
        grid_.Remove(slot);
    // Unlink from the transform's list of colliders.
    if (auto it = byTransform_.find(e.transform); it != byTransform_.end()) {
        if (it->second == slot) {
            if (e.nextOnTransform < 0)
                byTransform_.erase(it);
            else
                it->second = uint32_t(e.nextOnTransform);
        } else {
            for (int64_t s = it->second; s >= 0; s = entries_[std::size_t(s)].nextOnTransform)
                if (entries_[std::size_t(s)].nextOnTransform == int64_t(slot)) {
                    entries_[std::size_t(s)].nextOnTransform = e.nextOnTransform;
                    break;
                }
        }
    }
    // The transform's turn tracking stays as it is: still right for the colliders left, if any (the transform
    // may be going away with this collider).
    e.transform = nullptr;
    e.nextOnTransform = -1;
    e.collider = nullptr;
    e.body = nullptr;
    ++e.generation;
    free_.push_back(slot);
    c.slot_ = -1;
}

void PhysicsWorld::Refresh(Collider& c) {
    if (c.slot_ < 0) return;
    UpdateTurnTracking(c.transform());
    UpdateEntry(static_cast<uint32_t>(c.slot_));
}

void PhysicsWorld::UpdateTurnTracking(Transform& t) {
    bool turns = false;
    if (auto it = byTransform_.find(&t); it != byTransform_.end())
        for (int64_t s = it->second; s >= 0 && !turns; s = entries_[std::size_t(s)].nextOnTransform)
            turns = entries_[std::size_t(s)].collider->TurnsWithObject();
    t.SetTurnTracking(turns);
}

void PhysicsWorld::SetMoving(uint32_t slot, bool moving) {
    Entry& e = entries_[slot];
    if (moving == (e.movingIndex >= 0)) return;
    if (moving) {
        e.movingIndex = static_cast<int>(moving_.size());
        moving_.push_back(slot);
    } else {
        std::size_t i = static_cast<std::size_t>(e.movingIndex);
        moving_[i] = moving_.back();
        entries_[moving_[i]].movingIndex = static_cast<int>(i);
        moving_.pop_back();
        e.movingIndex = -1;
    }
}

uint64_t PhysicsWorld::BodyVersion(const Transform& t) const {
    // The collider's own scene: during a context's teardown the context no longer hands one out.
    return (bodyChanges_ << 40) ^ t.gameObject().scene().hierarchyVersion();
}

void PhysicsWorld::UpdateEntry(uint32_t slot, bool quick) {
    Entry& e = entries_[slot];
    // A collider that merely moved keeps its body (or its lack of one) while no body and no parent changed
    // anywhere, without walking its ancestors' components.
    const uint64_t version = BodyVersion(*e.transform);
    bool keep = quick && e.bodyCheckedAt == version;
    if (!keep && quick && e.body) keep = e.body->isActiveAndEnabled() && e.transform->IsChildOf(e.body->transform());
    if (!keep) e.body = e.collider->attachedRigidbody();
    e.bodyCheckedAt = version;
    e.syncedAt = syncCount_;
    e.shape = e.collider->WorldShape();
    e.shape.GetBounds(e.min, e.max);
    if (e.body) {
        grid_.Remove(slot);
        SetMoving(slot, true);
    } else {
        SetMoving(slot, false);
        grid_.Update(slot, e.min, e.max);
    }
}

void PhysicsWorld::ReclassifySubtree(GameObject& root, const Rigidbody* leaving) {
    (void)leaving;  // a leaving body already reads as inactive to attachedRigidbody
    ++bodyChanges_;
    std::vector<Collider*> list;
    root.GetComponentsInChildren<Collider>(list, true);
    for (Collider* c : list)
        if (c->slot_ >= 0) UpdateEntry(static_cast<uint32_t>(c->slot_));
}

void PhysicsWorld::SyncTransforms() {
    ++syncCount_;
    EngineContext::Current().scene().TakeChangedTransforms(changed_);
    for (Transform* t : changed_) {
        auto it = byTransform_.find(t);
        if (it == byTransform_.end()) continue;  // tracked for a collider that has gone since
        for (int64_t s = it->second; s >= 0; s = entries_[std::size_t(s)].nextOnTransform)
            UpdateEntry(uint32_t(s), true);
    }
    changed_.clear();
    for (auto [slot, generation] : pending_)
        if (Alive(slot, generation)) UpdateEntry(slot);
    pending_.clear();
}

void PhysicsWorld::FindContacts() {
    next_.clear();
    // Moving against static: the broadphase hands out only the static colliders near each moving one.
    for (uint32_t m : moving_) {
        const Entry& me = entries_[m];
        grid_.Query(me.min, me.max, [&](uint32_t s) {
            const Entry& se = entries_[s];
            if (!BoundsOverlap(me.min, me.max, se.min, se.max)) return;
            if (!me.collider->isTrigger && !se.collider->isTrigger) return;
            if (ShapesOverlap(me.shape, se.shape)) next_.push_back(Key(m, s));
        });
    }
    // Moving against moving: sweep along x.
    sortedMoving_.assign(moving_.begin(), moving_.end());
    std::sort(sortedMoving_.begin(), sortedMoving_.end(),
              [this](uint32_t a, uint32_t b) { return entries_[a].min.x < entries_[b].min.x; });
    for (std::size_t i = 0; i < sortedMoving_.size(); ++i) {
        const Entry& a = entries_[sortedMoving_[i]];
        for (std::size_t j = i + 1; j < sortedMoving_.size(); ++j) {
            const Entry& b = entries_[sortedMoving_[j]];
            if (b.min.x > a.max.x) break;
            if (a.body == b.body) continue;  // colliders of one body never touch each other
            if (!BoundsOverlap(a.min, a.max, b.min, b.max)) continue;
            if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
            if (ShapesOverlap(a.shape, b.shape)) next_.push_back(Key(sortedMoving_[i], sortedMoving_[j]));
        }
    }
    std::sort(next_.begin(), next_.end());
    next_.erase(std::unique(next_.begin(), next_.end()), next_.end());
}

void PhysicsWorld::Step() {
    if (dispatching_) return;  // a step from inside a trigger callback would reorder the callbacks
    SyncTransforms();
    // Moving colliders are few: read their shapes every step, so size changes in code take effect at once.
    for (uint32_t m : moving_) {
        Entry& e = entries_[m];
        if (e.syncedAt == syncCount_) continue;  // read just now
        e.shape = e.collider->WorldShape();
        e.shape.GetBounds(e.min, e.max);
    }
    FindContacts();

    // Ended and begun pairs: the difference of two sorted lists.
    exits_.clear();
    enters_.clear();
    auto event = [this](uint64_t k) {
        uint32_t a = uint32_t(k >> 32), b = uint32_t(k);
        return Event{a, b, entries_[a].generation, entries_[b].generation};
    };
    std::size_t i = 0, j = 0;
    while (i < contacts_.size() || j < next_.size()) {
        if (j == next_.size() || (i < contacts_.size() && contacts_[i] < next_[j])) {
            exits_.push_back(event(contacts_[i++]));
        } else if (i == contacts_.size() || next_[j] < contacts_[i]) {
            enters_.push_back(event(next_[j++]));
        } else {
            ++i;
            ++j;
        }
    }
    contacts_.swap(next_);

    dispatching_ = true;
    for (const Event& e : exits_) Deliver(e, false);
    for (const Event& e : enters_) Deliver(e, true);
    dispatching_ = false;
}

void PhysicsWorld::Deliver(const Event& e, bool enter) {
    SendTo(e, true, enter);
    SendTo(e, false, enter);
}

void PhysicsWorld::SendTo(const Event& e, bool selfIsA, bool enter) {
    if (!Alive(e.a, e.ga) || !Alive(e.b, e.gb)) return;  // a callback disabled or destroyed one of them
    uint32_t self = selfIsA ? e.a : e.b;
    Collider* me = entries_[self].collider;
    Collider* other = entries_[selfIsA ? e.b : e.a].collider;
    // A collider whose object is being destroyed is treated as gone.
    if (me->gameObject().isDestroyPending() || other->gameObject().isDestroyPending()) return;

    receivers_.clear();
    auto collect = [this](GameObject& go) {
        for (auto& c : go.components())
            if (auto* b = AsBehaviour(*c); b && b->IsAlive()) receivers_.emplace_back(b);
    };
    GameObject& own = me->gameObject();
    collect(own);
    if (Rigidbody* body = entries_[self].body; body && &body->gameObject() != &own) collect(body->gameObject());

    for (std::size_t k = 0; k < receivers_.size(); ++k) {
        Behaviour* b = receivers_[k].get();
        if (!b || b->gameObject().isDestroyPending()) continue;
        if (!Alive(e.a, e.ga) || !Alive(e.b, e.gb)) break;
        if (enter)
            b->OnTriggerEnter(*other);
        else
            b->OnTriggerExit(*other);
    }
    receivers_.clear();
}

void PhysicsWorld::Overlap(const ColliderShape& shape, int layerMask, QueryTriggerInteraction triggers,
                           std::vector<Collider*>& out) {
    SyncTransforms();
    bool withTriggers = triggers == QueryTriggerInteraction::Collide ||
                        (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
    Vector3 lo, hi;
    shape.GetBounds(lo, hi);
    auto test = [&](uint32_t s) {
        const Entry& e = entries_[s];
        if (!BoundsOverlap(lo, hi, e.min, e.max)) return;
        if (!withTriggers && e.collider->isTrigger) return;
        if (!(layerMask & (1 << (e.collider->gameObject().layer & 31)))) return;
        if (ShapesOverlap(shape, e.shape)) out.push_back(e.collider);
    };
    grid_.Query(lo, hi, test);
    for (uint32_t m : moving_) test(m);
}

}  // namespace platform
