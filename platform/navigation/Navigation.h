#pragma once
// The static navigation queries and settings of the current scene: point sampling on the baked meshes of all
// enabled surfaces, named areas and their masks, and the agents' avoidance look-ahead.
#include <string_view>

#include "platform/navigation/NavHit.h"

namespace platform {

struct Navigation {
    static constexpr int AllAreas = -1;

    // The nearest point on any enabled surface within `maxDistance` (world units) of `sourcePosition` whose area
    // is in `areaMask` (1 << GetAreaFromName("Map"), or AllAreas). False when there is none; `hit.position` is
    // then the point asked for.
    static bool SamplePosition(Vector3 sourcePosition, float maxDistance, int areaMask, NavHit& hit);
    // The same with the engine's argument order.
    static bool SamplePosition(Vector3 sourcePosition, NavHit& hit, float maxDistance, int areaMask) {
        return SamplePosition(sourcePosition, maxDistance, areaMask, hit);
    }

    // The index of a named area ("Walkable" 0, "Not Walkable" 1, "Jump" 2, "Map" 3), or -1.
    static int GetAreaFromName(std::string_view name);

    // Seconds agents look ahead to avoid each other, > 0 (default 2).
    static float avoidancePredictionTime();
    static void SetAvoidancePredictionTime(float seconds);
};

}  // namespace platform
