/*
 * Keeps a map's open flag in the key-value store rather than in the asset.
 */
#include "game/foundation/MapDataScriptable.h"

#include "game/foundation/DataManager.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

bool MapDataScriptable::IsMapUnlock() const {
    // Index 2 gives the key "isMapOpenKey2"; SetIsMapUnlock must build the same one.
    return DataManager::GetBool(IsMapOpenKeyPrefix + std::to_string(Index), false);
}
void MapDataScriptable::SetIsMapUnlock(bool open) {
    DataManager::SetBool(IsMapOpenKeyPrefix + std::to_string(Index), open);
}

}  // namespace dunmere

DUNMERE_ASSET(dunmere::MapDataScriptable, FIELD(Index), FIELD(Name), FIELD(ArtifactList), FIELD(DCGroundMatList),
              FIELD(DCBedRockMatList), FIELD(BridgeTemplate));
