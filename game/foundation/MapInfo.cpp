/*
 * Derives a map's open flag from the stored map level as its object wakes, overwriting the flag
 * saved before.
 */
#include "game/foundation/MapInfo.h"

#include "game/foundation/DataManager.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void MapInfo::Awake() {
    if (!MapData) {
        platform::Debug::LogError("MapInfo '" + gameObject().name() + "' has no map data", this);
        return;
    }
    // At map level 1, maps 0 and 1 open and map 2 closes.
    MapData->SetIsMapUnlock(DataManager::MapLevel() >= MapData->Index);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::MapInfo, FIELD(PlayerStartPoint), FIELD(TownPoint), FIELD(MapCenterPoint), FIELD(MapData));
