// The bridge of a map: built on its own map's next-map event only, once, with the map level raised, the town
// moved and the new map's artifacts scattered; offered one interstitial; rebuilt still and silent at every load.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "game/artifacts/MapArtifactControl.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/MapDataScriptable.h"
#include "game/foundation/MapInfo.h"
#include "game/town/TownControl.h"
#include "game/world/Bridge.h"
#include "game/world/BridgeControl.h"
#include "platform/storage/Prefs.h"
#include "tests/game/world/UnlockWorld.h"

using namespace dunmere;
using dunmere::unlocktest::UnlockScriptedAds;
using dunmere::unlocktest::UnlockWorld;
using platform::GameObject;
using platform::Prefs;

namespace {

// Builds a small world of two maps standing 100 units apart, each with a town point, an artifact
// control and a bridge control, all run by one GamePlayManager. Tests act through flow and read
// the outcome from the map roots, the town, the prefs and the ad list.
class BridgeControlTest : public ::testing::Test {
protected:
    BridgeControlTest() {
        // The test keeps its own share of the ad backend, so it can read the requested
        // interstitials and call their finished callback by hand.
        ads = std::make_shared<UnlockScriptedAds>();
        SDKWrapper::SetBackend(ads);
        bridgePrefab.description = nlohmann::json::parse(
            R"({"name": "TestBridge", "components": [{"type": "Bridge"},
                {"type": "BoxCollider", "isTrigger": true, "size": [3, 2, 5]}]})");
        for (int i = 0; i < 2; ++i) {
            mapData[i].Index = i;
            mapData[i].BridgeTemplate = &bridgePrefab;
        }
        auto& flowObj = GameObject::Create("GamePlayManager");
        // GamePlayManager stays asleep until the town and both maps are in place, so that it finds
        // its references set when it wakes.
        flowObj.SetActive(false);
        flow = &flowObj.AddComponent<GamePlayManager>();
        auto& townObj = GameObject::Create("Town");
        town = &townObj.AddComponent<TownControl>();
        flow->TownControl = town;
        for (int i = 0; i < 2; ++i) flow->MapList.push_back(MakeMap(i));
        flowObj.SetActive(true);
    }

    MapInfo* MakeMap(int i) {
        auto& root = GameObject::Create("Map" + std::to_string(i));
        // The root sleeps until MapData and TownPoint are set. The bridge control is added after
        // the root wakes, so its own SetActive(true) is what starts it.
        root.SetActive(false);
        root.transform().SetPosition({i * 100.0f, 0, 0});
        auto& info = root.AddComponent<MapInfo>();
        info.MapData = &mapData[i];
        auto& townPoint = GameObject::Create("TownPoint", &root.transform());
        // Local to the root, so map 1, whose root is at x 100, has its town point at (100, 0,
        // -20), the town position the tests expect.
        townPoint.transform().SetLocalPosition({0, 0, -20});
        info.TownPoint = &townPoint.transform();
        root.AddComponent<MapArtifactControl>();
        root.SetActive(true);
        maps[i] = &root;
        AddBridgeControl(root);
        return &info;
    }
    // Can be called again for a map that already has a bridge control, which is how a test
    // imitates a later start. The offsets add up: root 0 + 40 + 10 puts map 0's spawn point at x
    // 50.
    BridgeControl& AddBridgeControl(GameObject& root) {
        auto& obj = GameObject::Create("BridgeControl", &root.transform());
        obj.SetActive(false);
        obj.transform().SetLocalPosition({40, 0, 0});
        auto& spawn = GameObject::Create("BridgeSpawnPoint", &obj.transform());
        spawn.transform().SetLocalPosition({10, 0, 0});
        auto& bc = obj.AddComponent<BridgeControl>();
        bc.BridgeSpawnPoint = &spawn.transform();
        obj.SetActive(true);
        return bc;
    }
    // Searches inactive children too, so null means that no bridge exists under the map, not that
    // one is hidden.
    Bridge* BuiltBridge(int map) const { return maps[map]->GetComponentInChildren<Bridge>(true); }

    // Declared first so that the engine context exists before the constructor body creates objects
    // in it.
    platform::EngineContext ctx;
    UnlockWorld world;
    std::shared_ptr<UnlockScriptedAds> ads;
    platform::Prefab bridgePrefab;
    MapDataScriptable mapData[2];
    GamePlayManager* flow = nullptr;
    TownControl* town = nullptr;
    GameObject* maps[2] = {};
};

TEST_F(BridgeControlTest, OwnMapEventBuildsTheBridgeOnceAndOpensTheNextMap) {
    ctx.RunFrame();
    EXPECT_EQ(BuiltBridge(0), nullptr);
    platform::LogCapture log;
    flow->ActivateNextMap(0);
    EXPECT_EQ(DataManager::MapLevel(), 1);
    EXPECT_EQ(Prefs::GetInt("isBridgeUnlockKey0"), 1);
    flow->ActivateNextMap(0);  // a repeated event while it builds must not open two maps
    ctx.RunSeconds(0.55f);
    Bridge* bridge = BuiltBridge(0);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->transform().position(), (platform::Vector3{50, 0, 0}));
    ctx.RunSeconds(2);
    EXPECT_EQ(DataManager::MapLevel(), 1);
    EXPECT_EQ(BuiltBridge(1), nullptr);  // the other map's bridge ignored the event
    EXPECT_FALSE(Prefs::HasKey("isBridgeUnlockKey1"));
    EXPECT_EQ(bridge->transform().localScale(), (platform::Vector3{1, 1, 1}));
    ASSERT_TRUE(bridge->coll);
    EXPECT_TRUE(bridge->coll->enabled());
    // The town stands on the new map, whose loose artifacts were asked for.
    EXPECT_EQ(town->transform().position(), (platform::Vector3{100, 0, -20}));
    // No map here has artifact templates, so the logged message is the sign that scattering was
    // asked for, and its number tells for which map.
    EXPECT_TRUE(log.Contains("no artifact templates for map 1"));
    EXPECT_FALSE(log.Contains("no artifact templates for map 0"));

    // Walking onto it offers one interstitial; closed, the trigger is off.
    world.player->transform().SetPosition(bridge->coll->transform().position());
    ctx.RunFrame();
    ASSERT_EQ(ads->interstitials.size(), 1u);
    EXPECT_EQ(ads->interstitials[0].placement, "map_unlock_interstitial");
    ads->interstitials[0].finished();
    EXPECT_FALSE(bridge->coll->enabled());
}

TEST_F(BridgeControlTest, BridgeBuiltInAnEarlierRunStandsAtLoadWithoutAnInterstitial) {
    Prefs::SetInt("isBridgeUnlockKey0", 1);
    DataManager::SetMapLevel(1);
    platform::Destroy(BuiltBridge(0) ? &BuiltBridge(0)->gameObject() : nullptr);
    // The control made by the fixture woke before the pref was set. This new one wakes with the
    // key already at 1, as after a restart.
    BridgeControl& again = AddBridgeControl(*maps[0]);
    ctx.RunFrame();
    // Searches below the new control, since map 0 now holds two of them.
    Bridge* bridge = again.GetComponentInChildren<Bridge>(true);
    ASSERT_NE(bridge, nullptr);
    EXPECT_FALSE(again.isFirstUnlock);
    EXPECT_EQ(bridge->transform().localScale(), (platform::Vector3{1, 1, 1}));
    EXPECT_FALSE(bridge->coll->enabled());
    world.player->transform().SetPosition(bridge->coll->transform().position());
    ctx.RunFrame();
    EXPECT_TRUE(ads->interstitials.empty());
    // The event comes again with the bridge already stored; the level set to 1 above must not
    // become 2.
    flow->ActivateNextMap(0);
    ctx.RunSeconds(2);
    EXPECT_EQ(DataManager::MapLevel(), 1);
}

TEST_F(BridgeControlTest, SetNextMapObjectMovesTheTownToThatMap) {
    ctx.RunFrame();
    DataManager::SetMapLevel(1);
    flow->SetNextMapObject(1);
    ctx.RunFrame();
    ctx.RunFrame();
    EXPECT_EQ(town->transform().position(), (platform::Vector3{100, 0, -20}));
    platform::LogCapture log;
    flow->SetNextMapObject(5);  // no such map: the town moves on its own rules, nothing is scattered
    EXPECT_TRUE(log.Contains("no map artifacts to scatter on map 5"));
}

}  // namespace
