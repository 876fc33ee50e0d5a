#pragma once
// The tourists: finished dig sites receive a group of them. Most walk to the site's viewing spots and take photos;
// the rest wander between points of their map and the souvenir shop, where each purchase pays the player.
#include <map>
#include <string>
#include <vector>

#include "game/foundation/SceneSingleton.h"
#include "game/npc/TouristCoinData.h"
#include "game/npc/WayPointData.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"

namespace dunmere {

class DigAreaInfo;
class SouveinerItemScriptable;

class TouristManager : public platform::Behaviour, public SceneSingleton<TouristManager> {
public:
    static constexpr int DefaultMapCount = 3;          // wander lists made at start (maps 0, 1 and 2)
    static constexpr float SpawnSampleDistance = 2;    // world units around the site's spawn point
    static constexpr float WanderRadius = 30;          // around the map's centre
    static constexpr float WanderMinSpacing = 10;      // between the two points of one call
    static constexpr float WanderSampleDistance = 30;  // mesh search around a drawn point
    static constexpr const char* WanderAreaName = "Map";
    static constexpr int WanderPointsPerCall = 2;
    static constexpr int kWayPointDraws = 8;  // random draws for a free point before the list is scanned

    int totalTouristAmount = 7;      // spawned per call
    int digarAreaTouristAmount = 2;  // of those, the last ones spawned wander; the rest take photos
    platform::Ref<WayPoint> SouvenierTouristWP;
    std::vector<WayPointData> WayPointDataList;                     // by map index
    std::vector<platform::Ref<platform::Prefab>> touristTemplates;  // from the spawn registry at start
    platform::Ref<dunmere::TouristCoinData> TouristCoinData;

    // Souvenirs tourists bought since the scene loaded: the count by ContentName and the coins they paid. The
    // souvenir shop shows them; OnSouveinerSold(amount) fires after each sale.
    std::map<std::string, int> SoldSouveinerCounts;
    int SoldSouveinerIncome = 0;
    platform::Event<int> OnSouveinerSold;

    // Sends tourists to a finished site (when it is finished, and one frame after a finished site starts).
    void SpawnTourist(DigAreaInfo& digAreaInfo);
    // A random free wander point of a map, now taken; null (with an error logged) when every point is taken.
    WayPoint* AvaliableWayPoint(int mapIndex);
    // Adds two wander points around the map's centre to its list.
    void CreateWanderWayPoint(int mapIndex);
    // Books a souvenir sale that paid `amount` coins.
    void RecordSouveinerSale(const SouveinerItemScriptable& item, int amount);

protected:
    void Awake() override;
    void Start() override;

private:
    WayPointData* MapWayPoints(int mapIndex);
};

}  // namespace dunmere
