#pragma once
// The artifacts of the world: which templates each map can bury, and burying them in the dig sites.
#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"

namespace dunmere {

class DigArea;

class ArtifactManager : public platform::Behaviour, public SceneSingleton<ArtifactManager> {
public:
    // Buries the map's artifacts in the lower layers of a site; called once per site after the scene starts.
    void SpawnArtifactInToDigArea(DigArea& digArea, int mapIndex);

protected:
    void Awake() override;
};

}  // namespace dunmere
