/*
 * Scatters a map's loose artifacts and refills the map once they are gone. An unlocked map waits
 * for the first finished dig site, then runs a coroutine that creates, lists and places one
 * artifact at a time. Picked-up artifacts report back and leave the list. The counter scattering_
 * links the two sides: a refill starts when the list is empty and no scatter is under way, whether
 * the last pick-up or the end of the scatter notices it.
 */
#include "game/artifacts/MapArtifactControl.h"

#include <algorithm>
#include <string>

#include "game/artifacts/ArtifactManager.h"
#include "game/artifacts/CollectableArtifact.h"
#include "game/digging/DigAreaManager.h"
#include "game/foundation/MapInfo.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Random.h"
#include "platform/navigation/Navigation.h"

namespace dunmere {

void MapArtifactControl::Start() {
    artifactManager = ArtifactManager::Instance();
    mapInfo = GetComponent<MapInfo>();
    if (!mapInfo) return;
    spawnCenter = mapInfo->MapCenterPoint;
    if (!mapInfo->MapData) return;
    mapIndex = mapInfo->MapData->Index;
    // A map that is locked at this point does not subscribe, so its first scatter has to come from
    // a direct call to SpawnArtifact.
    if (!mapInfo->MapData->IsMapUnlock()) return;
    if (DigAreaManager* sites = DigAreaManager::Instance())
        onDigFirstArea_ = sites->OnDigFirstArea.Add([this] { CheckArtifactSpawn(); });
}

void MapArtifactControl::CheckArtifactSpawn() {
    SpawnArtifact();
    onDigFirstArea_.Reset();
}

void MapArtifactControl::SpawnArtifact() {
    if (!gameObject().activeInHierarchy()) return;  // a routine cannot run on a hidden map
    // Raised by the caller and not in the coroutine, so the scatter counts as under way from the
    // moment it is requested. Scatter lowers it on both of its exits.
    ++scattering_;
    StartCoroutine(Scatter());
}

void MapArtifactControl::CheckCollectedArtifacts(CollectableArtifact& artifact) {
    std::erase_if(SpawnedArtifactList,
                  [&artifact](const platform::Ref<CollectableArtifact>& a) { return !a || a.get() == &artifact; });
    // While a scatter is still under way more artifacts are coming; it checks the list itself when it ends.
    if (SpawnedArtifactList.empty() && scattering_ == 0 && gameObject().activeInHierarchy()) {
        ++scattering_;
        StartCoroutine(ScatterAfterDelay());
    }
}

// The caller's single increment covers the delay and the scatter together, so pick-ups during the
// wait cannot start a second refill.
platform::Routine MapArtifactControl::ScatterAfterDelay() {
    co_await platform::WaitForSeconds{RescatterDelay};
    co_await Scatter();
}

platform::Routine MapArtifactControl::Scatter() {
    if (!artifactManager) artifactManager = ArtifactManager::Instance();  // asked before it started
    std::vector<const platform::Prefab*> templates;
    // An index outside the list leaves templates empty and takes the same logged exit as a map
    // without templates.
    if (artifactManager && mapIndex >= 0 && mapIndex < static_cast<int>(artifactManager->ArtifactTemplateList.size()))
        for (const auto& t :
             artifactManager->ArtifactTemplateList[static_cast<std::size_t>(mapIndex)].CollectableArtifactList)
            if (t) templates.push_back(t.get());
    if (templates.empty()) {
        platform::Debug::LogWarning("no artifact templates for map " + std::to_string(mapIndex), this);
        // Without this the count would stay above zero and block every later refill.
        --scattering_;
        co_return;
    }

    // Lives for one scatter only, so artifacts left over from an earlier one do not count towards
    // the spacing.
    std::vector<platform::Vector3> used;
    // With four templates, the first four artifacts use templates 0 to 3 and the other six are
    // drawn at random.
    for (int i = 0; i < ArtifactsPerScatter; ++i) {
        // Each template once, in order, then random ones.
        const int pick =
            i < static_cast<int>(templates.size()) ? i : platform::Random::Range(0, static_cast<int>(templates.size()));
        platform::GameObject& object = platform::Instantiate(*templates[static_cast<std::size_t>(pick)], &transform());
        CollectableArtifact* artifact = object.GetComponent<CollectableArtifact>();
        if (!artifact) {
            platform::Debug::LogError("artifact template " + object.name() + " has no CollectableArtifact", this);
            platform::Destroy(&object);
            continue;
        }
        artifact->Initialize(false, this, nullptr);
        SpawnedArtifactList.emplace_back(artifact);
        PlaceArtifact(*artifact, used);
        // It grows from nothing to its size through the scale tween Initialize started.
        object.transform().SetLocalScale(platform::Vector3::zero());
        // The player can pick artifacts up during these waits, so the list may be empty when the
        // loop ends. Ten waits make a scatter last about one second.
        co_await platform::WaitForSeconds{SpawnInterval};
    }
    --scattering_;
    // Everything was picked up while the scatter was still under way.
    if (SpawnedArtifactList.empty() && scattering_ == 0) {
        ++scattering_;
        StartCoroutine(ScatterAfterDelay());
    }
}

void MapArtifactControl::PlaceArtifact(CollectableArtifact& artifact, std::vector<platform::Vector3>& used) {
    const platform::Vector3 centre = spawnCenter ? spawnCenter->position() : transform().position();
    const int area = platform::Navigation::GetAreaFromName(MapAreaName);
    // The query takes a bit mask and not an index: area 3 becomes 1 << 3 = 8.
    const int areaMask = area >= 0 ? 1 << area : 0;  // without the area nothing is found, and that is logged
    platform::Transform& t = artifact.transform();
    for (int attempt = 0; attempt < MaxPlacementTries; ++attempt) {
        const platform::Vector2 p = platform::Random::insideUnitCircle() * SpawnRadius;
        const platform::Vector3 point{centre.x + p.x, centre.y, centre.z + p.y};
        const bool crowded = std::any_of(used.begin(), used.end(), [&](const platform::Vector3& u) {
            return platform::Vector3::Distance(u, point) < MinSpacing;
        });
        // Spacing is measured between the points tried, not between the ground positions found for
        // them, which can lie closer together.
        used.push_back(point);
        platform::NavHit hit;
        // A hit moves the artifact even when the point is crowded, so after the last try it stays
        // at the latest ground found.
        if (platform::Navigation::SamplePosition(point, SpawnRadius, areaMask, hit))
            t.SetPosition(hit.position);
        else
            platform::Debug::LogError("there is no sample pos", this);
        if (!crowded) return;
    }
    platform::Debug::LogWarning("no free scatter point for " + artifact.gameObject().name() + " after " +
                                    std::to_string(MaxPlacementTries) + " tries",
                                this);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::MapArtifactControl, FIELD(SpawnRadius), FIELD(spawnCenter), FIELD(artifactManager),
                  FIELD(mapInfo), FIELD(mapIndex), FIELD(SpawnedArtifactList));
