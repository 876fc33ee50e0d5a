#include "game/artifacts/ArtifactManager.h"

#include "platform/core/TypeRegistry.h"

namespace dunmere {

void ArtifactManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

void ArtifactManager::SpawnArtifactInToDigArea(DigArea& digArea, int mapIndex) {
    // Burying comes with the artifacts themselves; until then sites hold none.
    (void)digArea;
    (void)mapIndex;
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::ArtifactManager);
