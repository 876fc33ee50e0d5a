/*
 * Sends a group of tourists to a dig site and hands out the points that wanderers walk between.
 * Start takes the templates and builds one point list per map, so it has to run before
 * SpawnTourist. SpawnTourist adds two points to the map's list for each wanderer and then starts
 * that wanderer, and AvaliableWayPoint marks a point as taken when it gives it out. Nothing here
 * clears isSelected again, so a point stays taken until its user frees it. Souvenir sales are
 * booked apart from all this.
 */
#include "game/npc/TouristManager.h"

#include <algorithm>

#include "game/digging/DigAreaInfo.h"
#include "game/foundation/ContentBounds.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/MapInfo.h"
#include "game/foundation/SpawnManager.h"
#include "game/npc/Tourist.h"
#include "game/world/SouveinerItemScriptable.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Random.h"
#include "platform/navigation/Navigation.h"

namespace dunmere {

void TouristManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

void TouristManager::Start() {
    if (SpawnManager* spawns = SpawnManager::Instance()) touristTemplates = spawns->TouristTemplateList;
    // One list per authored map (at least maps 0 to 2), each starting with the souvenir shop's stand.
    int mapCount = DefaultMapCount;
    // The count follows the highest index, not the number of maps, so that a map index can be used
    // directly as a list position: a map with index 4 gives five lists, 0 to 4, even if no map has
    // index 3.
    if (GamePlayManager* flow = GamePlayManager::Instance())
        for (const auto& map : flow->MapList)
            if (map && map->MapData) mapCount = std::max(mapCount, map->MapData->Index + 1);
    WayPointDataList.assign(static_cast<std::size_t>(mapCount), WayPointData{});
    // Every list refers to the same stand, so its isSelected flag is shared: a tourist who takes
    // it on one map takes it for all of them.
    for (WayPointData& data : WayPointDataList) data.WayPointList.push_back(SouvenierTouristWP);
}

// Gives null for an index without a list. The pointer leads into WayPointDataList, so it must not
// be kept across a change to that vector.
WayPointData* TouristManager::MapWayPoints(int mapIndex) {
    if (mapIndex < 0 || mapIndex >= static_cast<int>(WayPointDataList.size())) return nullptr;
    return &WayPointDataList[static_cast<std::size_t>(mapIndex)];
}

void TouristManager::SpawnTourist(DigAreaInfo& digAreaInfo) {
    // The bounded count is written back to the field, so the loop and the split into photo
    // tourists and wanderers below work from the same number.
    totalTouristAmount = ContentBounds::BoundedCount("TouristManager", "totalTouristAmount", totalTouristAmount,
                                                     ContentBounds::MaxTouristsPerCall, "tourists", this);
    if (totalTouristAmount <= 0) return;
    // Only the first two templates are used; with fewer, whatever is there.
    const int templateCount = std::min<int>(2, static_cast<int>(touristTemplates.size()));
    if (templateCount == 0) {
        platform::Debug::LogError("TouristManager has no tourist templates", this);
        return;
    }
    const int mapIndex = digAreaInfo.MapIndex;
    platform::Transform* parent = digAreaInfo.transform().parent();
    const platform::Transform* spawnPoint = digAreaInfo.TouristSpawnPoint.get();
    const platform::Vector3 spawnPos = spawnPoint ? spawnPoint->position() : digAreaInfo.transform().position();
    for (int i = 0; i < totalTouristAmount; ++i) {
        platform::Prefab* prefab =
            touristTemplates[static_cast<std::size_t>(platform::Random::Range(0, templateCount))].get();
        if (!prefab) continue;
        platform::GameObject& object = platform::Instantiate(*prefab, parent);
        Tourist* tourist = object.GetComponent<Tourist>();
        platform::NavHit hit;
        // Only x and z of the spawn point count here; the search for the mesh starts at height 0.
        if (!platform::Navigation::SamplePosition({spawnPos.x, 0, spawnPos.z}, SpawnSampleDistance,
                                                  platform::Navigation::AllAreas, hit)) {
            platform::Debug::Log("There is no navmeshable spawn pos", &object);
            continue;
        }
        if (!tourist || !tourist->nmAgent) continue;
        // The agent is put on the mesh before it is enabled, and both come before Initialize,
        // which sends it walking.
        tourist->nmAgent->Warp(hit.position);
        tourist->nmAgent->SetEnabled(true);
        // With 7 tourists of which 2 wander, i from 0 to 4 gives photo tourists and 5 and 6 give
        // wanderers. If the wander number reaches the total, all of them wander.
        if (i >= totalTouristAmount - digarAreaTouristAmount) {
            // The new points must be in the list before Initialize, which starts choosing from it.
            // Two points per wanderer, who holds one at a time, keep the supply ahead of the
            // demand.
            CreateWanderWayPoint(mapIndex);
            tourist->Initialize(mapIndex, nullptr, true);
        } else {
            tourist->Initialize(mapIndex, &digAreaInfo, false);
        }
    }
}

void TouristManager::CreateWanderWayPoint(int mapIndex) {
    WayPointData* data = MapWayPoints(mapIndex);
    if (!data) {
        platform::Debug::LogError("There is no wander list for map " + std::to_string(mapIndex), this);
        return;
    }
    GamePlayManager* flow = GamePlayManager::Instance();
    MapInfo* map = nullptr;
    if (flow)
        for (const auto& candidate : flow->MapList)
            if (candidate && candidate->MapData && candidate->MapData->Index == mapIndex) map = candidate.get();
    const platform::Transform* centreTransform = map ? map->MapCenterPoint.get() : nullptr;
    const platform::Vector3 centre = centreTransform ? centreTransform->position() : platform::Vector3{};
    const int areaIndex = platform::Navigation::GetAreaFromName(WanderAreaName);
    // The search takes a bit mask, so area index 3 becomes 8. A negative index means the name was
    // not found, and then every area is allowed.
    const int areaMask = areaIndex >= 0 ? 1 << areaIndex : platform::Navigation::AllAreas;

    std::vector<platform::Vector3> drawn;
    for (int i = 0; i < WanderPointsPerCall; ++i) {
        platform::GameObject& object = platform::GameObject::Create("WayPoint_" + std::to_string(i), &transform());
        WayPoint& point = object.AddComponent<WayPoint>();
        data->WayPointList.emplace_back(&point);
        platform::Vector3 candidate;
        bool tooClose = true;
        // The first point passes at once because drawn is empty. For the second, the forbidden
        // circle of radius 10 covers at most 100/900, a ninth, of the wander circle, so few draws
        // are repeated. Points from earlier calls are not compared.
        while (tooClose) {
            const platform::Vector2 offset = platform::Random::insideUnitCircle() * WanderRadius;
            candidate = {centre.x + offset.x, centre.y, centre.z + offset.y};
            tooClose = std::any_of(drawn.begin(), drawn.end(), [&](const platform::Vector3& other) {
                return (candidate - other).sqrMagnitude() < WanderMinSpacing * WanderMinSpacing;
            });
        }
        drawn.push_back(candidate);
        platform::NavHit hit;
        // The spacing holds between the drawn spots; the mesh search may then move each of them by
        // up to WanderSampleDistance.
        if (platform::Navigation::SamplePosition(candidate, WanderSampleDistance, areaMask, hit))
            object.transform().SetPosition(hit.position);
    }
}

WayPoint* TouristManager::AvaliableWayPoint(int mapIndex) {
    WayPoint* chosen = nullptr;
    if (WayPointData* data = MapWayPoints(mapIndex); data && !data->WayPointList.empty()) {
        const auto& list = data->WayPointList;
        const int count = static_cast<int>(list.size());
        // Every wandering tourist adds points and holds one, so the list grows with the crowd and about half of it
        // is free: a few random draws (each as likely to hit any free point) find one without reading the whole
        // list. Only a list that is mostly taken is scanned.
        for (int draw = 0; draw < kWayPointDraws && !chosen; ++draw) {
            WayPoint* point = list[static_cast<std::size_t>(platform::Random::Range(0, count))].get();
            if (point && !point->isSelected) chosen = point;
        }
        if (!chosen) {
            std::vector<WayPoint*> free;
            for (const auto& point : list)
                if (point && !point->isSelected) free.push_back(point.get());
            if (!free.empty())
                chosen = free[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(free.size())))];
        }
    }
    if (!chosen) {
        platform::Debug::LogError("there is no availale destination to go", this);
        return nullptr;
    }
    // Taken before it is returned, so the next caller cannot be given the same point.
    chosen->isSelected = true;
    return chosen;
}

void TouristManager::RecordSouveinerSale(const SouveinerItemScriptable& item, int amount) {
    ++SoldSouveinerCounts[item.ContentName];
    SoldSouveinerIncome += amount;
    // Fired last, so that listeners already read the new count and income.
    OnSouveinerSold(amount);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::TouristManager, FIELD(totalTouristAmount), FIELD(digarAreaTouristAmount),
                  FIELD(SouvenierTouristWP), FIELD(TouristCoinData));
