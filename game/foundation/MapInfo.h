#pragma once
// The record of one map on its root object: where the player starts, where the town stands, the map's centre and
// its data. When it wakes it stores whether the map is open (the highest opened map level has reached it).
#include "game/foundation/MapDataScriptable.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace dunmere {

class MapInfo : public platform::Behaviour {
public:
    platform::Ref<platform::Transform> PlayerStartPoint;
    platform::Ref<platform::Transform> TownPoint;
    platform::Ref<platform::Transform> MapCenterPoint;  // tourists wander and loose artifacts scatter around it
    platform::Ref<MapDataScriptable> MapData;

protected:
    void Awake() override;
};

}  // namespace dunmere
