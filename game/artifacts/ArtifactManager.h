#pragma once
// The artifacts of the world: which templates each map can bury (one entry per map, in the order of the game's
// map list), and burying them in the lower layers of the dig sites.
#include <vector>

#include "game/artifacts/ArtifactTemplateData.h"
#include "game/digging/Vector3Int.h"
#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"

namespace platform {
class Collider;
}

namespace dunmere {

class DigArea;

class ArtifactManager : public platform::Behaviour, public SceneSingleton<ArtifactManager> {
public:
    static constexpr float BuriedDepth = -0.5f;  // local height in the cube: its bottom face
    // Cube choices per artifact before one already holding an artifact-tagged object is accepted anyway, so a
    // crowded layer cannot hang the start-up.
    static constexpr int MaxCubeChoices = 64;

    std::vector<ArtifactTemplateData> ArtifactTemplateList;  // by map index

    // One entry per map of the game's map list, holding that map's artifact templates.
    void FillArtifactList();
    // Buries `count` artifacts in every layer but the top one; called once per site after the scene starts.
    void SpawnArtifactInToDigArea(DigArea& digArea, int mapIndex);

    // Artifacts per buried layer: the leading decimal digit of X + Z + 5 (3 for a 15 x 15 grid).
    static int ArtifactsPerLayer(Vector3Int gridSize);

protected:
    void Awake() override;
    void Start() override;

private:
    std::vector<platform::Collider*> overlaps_;
};

}  // namespace dunmere
