#include "game/artifacts/CollectableArtifact.h"

#include "platform/core/TypeRegistry.h"

namespace dunmere {

void CollectableArtifact::MakeCollectable() { isCollectable = true; }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::CollectableArtifact, FIELD(isSpawnedInDigArea), FIELD(isCollectable));
