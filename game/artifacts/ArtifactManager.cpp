/*
 * Start copies the artifact templates of each map into a list indexed like the maps, and
 * SpawnArtifactInToDigArea draws from it to fill one dig area. Every layer below the top gets the
 * same number of artifacts, derived from the grid size, each hung under a randomly chosen cube. A
 * physics query looks for cubes that already hold an artifact, using one member buffer for all
 * queries. The list must be filled first: before Start has run, a spawn call only logs a warning.
 */
#include "game/artifacts/ArtifactManager.h"

#include <string>

#include "game/artifacts/CollectableArtifact.h"
#include "game/digging/DigArea.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigableCube.h"
#include "game/foundation/GamePlayManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"

namespace dunmere {

void ArtifactManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

void ArtifactManager::Start() { FillArtifactList(); }

void ArtifactManager::FillArtifactList() {
    const GamePlayManager* flow = GamePlayManager::Instance();
    // Without the manager the list stays empty, and every later spawn call ends at the index
    // check.
    if (!flow) return;
    for (const auto& map : flow->MapList) {
        // A map without data still gets an entry, an empty one, so that positions here keep
        // matching those in MapList.
        ArtifactTemplateData data;
        if (map && map->MapData) data.CollectableArtifactList = map->MapData->ArtifactList;
        ArtifactTemplateList.push_back(std::move(data));
    }
}

// The result is the leading digit of x + z + 5, so it stays between 1 and 9 for a positive sum but
// does not grow steadily with the grid: 10 by 12 gives 27 and so 2, 4 by 6 gives 15 and so 1,
// while 1 by 2 gives 8.
int ArtifactManager::ArtifactsPerLayer(Vector3Int gridSize) {
    int n = gridSize.x + gridSize.z + 5;
    if (n <= 0) return 0;
    while (n >= 10) n /= 10;
    return n;
}

void ArtifactManager::SpawnArtifactInToDigArea(DigArea& digArea, int mapIndex) {
    // The map index selects the templates; a site whose map has no entry buries nothing rather than reading past
    // the list.
    if (mapIndex < 0 || mapIndex >= static_cast<int>(ArtifactTemplateList.size())) {
        platform::Debug::LogWarning("no artifact templates for map " + std::to_string(mapIndex), &digArea);
        return;
    }
    // Empty entries are dropped first, so the random pick below can dereference whatever it draws.
    std::vector<const platform::Prefab*> templates;
    for (const auto& t : ArtifactTemplateList[static_cast<std::size_t>(mapIndex)].CollectableArtifactList)
        if (t) templates.push_back(t.get());
    const int layers = digArea.LevelCount();
    if (templates.empty() || layers < 2) return;

    DigAreaInfo* info = digArea.GetComponent<DigAreaInfo>();
    const int count = ArtifactsPerLayer(digArea.gridSize);
    // From the lowest layer up to the one under the top; the top layer never holds artifacts.
    for (int layer = layers - 1; layer >= 1; --layer) {
        const auto& cubes = digArea.DigLevels[static_cast<std::size_t>(layer)].Cubes;
        // The layer's last cube is never chosen; a layer of one cube has none to choose from.
        const int choices = static_cast<int>(cubes.size()) - 1;
        if (choices < 1) continue;
        for (int k = 0; k < count; ++k) {
            const platform::Prefab& prefab =
                *templates[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(templates.size())))];
            // Parented to this manager at first; it stays there only if every cube drawn below
            // turns out to be an empty reference.
            platform::GameObject& object = platform::Instantiate(prefab, &transform());
            CollectableArtifact* artifact = object.GetComponent<CollectableArtifact>();
            // A template without the component ends the whole spawn, not just this layer;
            // artifacts buried before it stay.
            if (!artifact) {
                platform::Debug::LogError("artifact template " + prefab.name() + " has no CollectableArtifact", this);
                platform::Destroy(&object);
                return;
            }
            artifact->Initialize(true, nullptr, info);

            platform::Transform& t = object.transform();
            // The number of tries is bounded so that a crowded layer cannot loop forever. When
            // they run out, the artifact stays under the last cube drawn, even if that one is
            // taken.
            for (int attempt = 0; attempt < MaxCubeChoices; ++attempt) {
                DigableCube* cube = cubes[static_cast<std::size_t>(platform::Random::Range(0, choices))].get();
                if (!cube) continue;
                // The move comes before the query, which is made at the artifact's new world
                // position.
                t.SetParent(&cube->transform());
                t.SetLocalPosition({0, BuriedDepth, 0});
                platform::Physics::OverlapBoxNonAlloc(t.position(), t.localScale(), overlaps_);
                bool taken = false;
                // The artifact's own colliders are passed over; otherwise it could find itself and
                // count every spot as taken.
                for (platform::Collider* c : overlaps_)
                    if (c->CompareTag(DigableCube::ArtifactTag) && !c->transform().IsChildOf(t)) {
                        taken = true;
                        break;
                    }
                if (!taken) break;
            }
        }
    }
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::ArtifactManager);
