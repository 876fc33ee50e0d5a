#pragma once
// The static physics queries of the engine: overlap tests against every enabled collider of the current scene.
#include <vector>

#include "platform/math/Quaternion.h"

namespace platform {

class Collider;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal = 0, Ignore = 1, Collide = 2 };

struct Physics {
    static constexpr int AllLayers = ~0;
    static constexpr int IgnoreRaycastLayer = 2;
    static constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);

    // Colliders (enabled, on active objects, on a layer in `layerMask`) that overlap the box of `halfExtents`
    // around `center` turned by `orientation`. The test is exact for boxes, spheres and capsules; touching counts.
    static std::vector<Collider*> OverlapBox(Vector3 center, Vector3 halfExtents,
                                             Quaternion orientation = Quaternion::identity(),
                                             int layerMask = DefaultRaycastLayers,
                                             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // The same into `results` (cleared first); returns the count. Allocates nothing once `results` has room.
    static int OverlapBoxNonAlloc(Vector3 center, Vector3 halfExtents, std::vector<Collider*>& results,
                                  Quaternion orientation = Quaternion::identity(), int layerMask = DefaultRaycastLayers,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Whether queries report triggers unless they say otherwise (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    // Applies moved transforms to the physics world now (queries and steps do it themselves).
    static void SyncTransforms();
};

}  // namespace platform
