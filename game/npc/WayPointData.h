#pragma once
// The wander points of one map: the souvenir shop's stand first, then the points tourists add as they arrive.
#include <vector>

#include "game/npc/WayPoint.h"
#include "platform/core/Ref.h"

namespace dunmere {

struct WayPointData {
    std::vector<platform::Ref<WayPoint>> WayPointList;
};

}  // namespace dunmere
