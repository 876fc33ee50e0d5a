#pragma once
// The physics state of an engine context: every enabled collider, the broadphase of static ones, the trigger
// contacts of the last step and the step itself (hooked to FramePhase::Physics).
//
// A step: apply moved transforms (the scene's change-tracked list), pair every moving collider (one under an
// enabled Rigidbody) with the static colliders its bounds touch and with the other moving ones, keep the pairs
// where at least one side is a trigger and the exact shapes overlap, then call OnTriggerExit for the pairs that
// ended and OnTriggerEnter for the pairs that began, on the behaviours of both colliders' objects (and of the
// rigidbody's object when that is another one). As in the engine the game was made for, disabled behaviours on an
// active object receive these calls too. A collider that is disabled, deactivated or destroyed leaves its
// contacts without exit calls. A steady step (no collider enabled or disabled, no static collider moving to other
// cells) allocates nothing.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/StaticGrid.h"

namespace platform {

class Behaviour;
class Collider;
class GameObject;
class Rigidbody;
class Transform;
enum class QueryTriggerInteraction;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void Register(Collider& c);
    void Unregister(Collider& c);
    // Re-reads one collider's shape and whether it moves.
    void Refresh(Collider& c);
    // A rigidbody below `root` came or went: its colliders change between static and moving.
    void ReclassifySubtree(GameObject& root, const Rigidbody* leaving = nullptr);
    // Applies every transform that moved since the last call, and reads the shapes of colliders enabled since
    // then once more (code usually sets a new collider's size right after adding it).
    void SyncTransforms();

    // One physics step: contacts, then exits, then enters.
    void Step();

    // Colliders overlapping `shape` (appended to `out`).
    void Overlap(const ColliderShape& shape, int layerMask, QueryTriggerInteraction triggers,
                 std::vector<Collider*>& out);

    bool queriesHitTriggers = true;  // whether queries that use the global setting report triggers

    // Counts, for tests and benchmarks.
    std::size_t ColliderCount() const { return entries_.size() - free_.size(); }
    std::size_t MovingCount() const { return moving_.size(); }
    std::size_t StaticCount() const;
    std::size_t ContactCount() const { return contacts_.size(); }

private:
    struct Entry {
        Collider* collider = nullptr;  // null while the slot is free
        uint32_t generation = 0;       // bumped when the slot is freed, so stale events are dropped
        Rigidbody* body = nullptr;     // attached rigidbody; null for static colliders
        int movingIndex = -1;          // position in moving_, or -1
        Transform* transform = nullptr;
        int64_t nextOnTransform = -1;           // the next slot of another collider on the same transform, or -1
        uint32_t syncedAt = 0;                  // sync counter when the shape was last read
        uint64_t bodyCheckedAt = ~uint64_t(0);  // BodyVersion() when `body` was looked up
        ColliderShape shape;
        Vector3 min, max;  // world bounds of the shape
    };
    struct Event {
        uint32_t a, b;    // slots, a < b
        uint32_t ga, gb;  // their generations when the event was found
    };
    static uint64_t Key(uint32_t a, uint32_t b) { return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a; }
    // Re-reads the shape and the attached rigidbody. After a mere move (`quick`), a collider that is still below
    // its enabled body keeps it without walking the hierarchy; a nearer body enabled in between reclassifies the
    // subtree itself.
    void UpdateEntry(uint32_t slot, bool quick = false);
    // Turning a transform alone queues it only while one of its colliders turns with it: spinning coins cost
    // their colliders nothing.
    void UpdateTurnTracking(Transform& t);
    // Changes whenever a rigidbody comes or goes or any object changes its parent: until then every collider's
    // attached body (or its lack of one) stays what it was.
    uint64_t BodyVersion(const Transform& t) const;
    void SetMoving(uint32_t slot, bool moving);
    bool Alive(uint32_t slot, uint32_t generation) const {
        return slot < entries_.size() && entries_[slot].collider && entries_[slot].generation == generation;
    }
    void Deliver(const Event& e, bool enter);
    void SendTo(const Event& e, bool selfIsA, bool enter);
    void FindContacts();

    std::vector<Entry> entries_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> moving_;
    std::vector<uint32_t> sortedMoving_;
    StaticGrid grid_;
    std::vector<uint64_t> contacts_;  // sorted pair keys
    std::vector<uint64_t> next_;
    std::vector<Event> exits_, enters_;
    std::vector<Transform*> changed_;
    std::unordered_map<const Transform*, uint32_t> byTransform_;  // first collider slot on each transform
    uint32_t syncCount_ = 1;
    uint64_t bodyChanges_ = 0;                            // rigidbodies enabled or disabled
    std::vector<std::pair<uint32_t, uint32_t>> pending_;  // (slot, generation) registered since the last sync
    std::vector<Ref<Behaviour>> receivers_;
    int hook_ = -1;
    bool dispatching_ = false;
};

}  // namespace platform
