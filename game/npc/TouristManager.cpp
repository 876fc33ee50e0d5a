#include "game/npc/TouristManager.h"

#include "platform/core/TypeRegistry.h"

namespace dunmere {

void TouristManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

// Tourists come with their own templates and waypoints; until then finished sites receive none.
void TouristManager::SpawnTourist(DigAreaInfo& digAreaInfo) { (void)digAreaInfo; }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::TouristManager);
