/*
 * Loads the shipped game scene into an engine context and checks what its start and first frames
 * leave behind: registered managers, saved map flags, walkable ground, dig grids and the fog's
 * position. The order matters in each test: the fixture registers the content database, then the
 * scene is loaded, then frames are run. The grids are built in the first frame and the world's
 * navigation surface has its data only after the second, so tests that look at the running world
 * advance at least two frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/digging/DigArea.h"
#include "game/digging/DigableCube.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/Fog.h"
#include "game/foundation/GameManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/SpawnManager.h"
#include "game/foundation/UpgradeManager.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/navigation/Navigation.h"
#include "platform/render/Camera.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/storage/Prefs.h"

using namespace dunmere;
using platform::Prefs;

namespace {

// The shipped scene, loaded as the game loads it.
class GameSceneTest : public ::testing::Test {
protected:
    // The database is handed to the context, which owns it from then on, and must be there before
    // a test calls LoadNow.
    void SetUp() override {
        platform::Debug::SetPrintToStderr(false);
        ctx.Set<platform::ContentDatabase>(std::make_unique<platform::ContentDatabase>()).Load(DUNMERE_CONTENT_DIR);
    }
    // Searches the current scene on each call and returns pointers that do not own the sites. Call
    // it again after a reload instead of keeping an earlier result.
    std::vector<DigArea*> Areas() {
        std::vector<DigArea*> out;
        for (auto& go : ctx.scene().objects())
            if (auto* a = go->GetComponent<DigArea>()) out.push_back(a);
        return out;
    }
    platform::EngineContext ctx;
};

TEST_F(GameSceneTest, StartsItsManagersAndBakesTheWorldOneFrameAfterStart) {
    ctx.scene().LoadNow("GameScene");
    // Woken: every manager registered, the map records wrote the open maps.
    ASSERT_NE(GameManager::Instance(), nullptr);
    ASSERT_NE(GamePlayManager::Instance(), nullptr);
    ASSERT_NE(SpawnManager::Instance(), nullptr);
    ASSERT_NE(UpgradeManager::Instance(), nullptr);
    // The default of -1 tells a flag that was never written from one written as 0, which matters
    // for the two closed maps below.
    EXPECT_EQ(Prefs::GetInt("isMapOpenKey0", -1), 1);
    EXPECT_EQ(Prefs::GetInt("isMapOpenKey1", -1), 0);
    EXPECT_EQ(Prefs::GetInt("isMapOpenKey2", -1), 0);
    EXPECT_TRUE(platform::GameAnalytics::IsInitialized());
    auto& manager = *GamePlayManager::Instance();
    ASSERT_EQ(manager.MapList.size(), 3u);
    ASSERT_TRUE(manager.surface);
    ctx.RunFrame();  // starts: grids are built, the bake waits a frame
    // Checked on both sides of the second frame, so a bake that comes too early fails as well as
    // one that never comes.
    EXPECT_FALSE(manager.surface->hasData());
    ctx.RunFrame();
    EXPECT_TRUE(manager.surface->hasData());

    // The ground of every map is walkable, of area "Map", at its start point; the pits are not part of the
    // world's surface (each grid bakes its own).
    const int mapMask = 1 << platform::Navigation::GetAreaFromName("Map");
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        platform::NavHit hit;
        const auto start = manager.MapList[static_cast<std::size_t>(k)]->PlayerStartPoint->position();
        ASSERT_TRUE(platform::Navigation::SamplePosition(start, 1.0f, mapMask, hit));
        EXPECT_NEAR(hit.position.y, 0.0f, 0.2f);
    }
    auto areas = Areas();
    platform::NavHit pit;
    // Asks for every area, not just "Map": no walkable point of any kind may lie within 2 units of
    // the pit's position.
    EXPECT_FALSE(platform::Navigation::SamplePosition(areas[0]->transform().position(), 2.0f,
                                                      platform::Navigation::AllAreas, pit));
}

TEST_F(GameSceneTest, EverySiteBuildsItsGridWithItsMapsMaterials) {
    ctx.scene().LoadNow("GameScene");
    ctx.RunFrames(2);
    auto areas = Areas();
    ASSERT_EQ(areas.size(), 15u);
    std::vector<int> indexes;
    // Starts at 1073741824, above any sensible price. If no site belonged to map 0 it would keep
    // this value and fail the comparison with the currency at the end.
    int cheapestOnMap0 = 1 << 30;
    for (DigArea* area : areas) {
        SCOPED_TRACE(area->Index);
        // An ASSERT, because the checks below index level 3 directly.
        ASSERT_EQ(area->LevelCount(), 4);
        indexes.push_back(area->Index);
        ASSERT_TRUE(area->holderAreaControl);
        EXPECT_EQ(area->Index, area->holderAreaControl->UnlockBuildingScriptable->Index);
        const int map = area->mapData()->Index;
        // Slot 0 holds the ground and slot 1 the bedrock, both named after map and level: a site
        // of map 1 has DigGround1_0 on its top cubes and DigBedrock1_3 in slot 1 of its lowest
        // ones.
        const auto& top = area->DigLevels[0].Cubes[0]->CubeRenderer->sharedMaterials();
        ASSERT_EQ(top.size(), 2u);
        EXPECT_EQ(top[0]->name(), "DigGround" + std::to_string(map) + "_0");
        EXPECT_EQ(area->DigLevels[3].Cubes[0]->CubeRenderer->sharedMaterials()[1]->name(),
                  "DigBedrock" + std::to_string(map) + "_3");
        // Fresh install: every site is locked and shows its top layer only.
        EXPECT_TRUE(area->DigLevels[0].LevelParent->activeSelf());
        EXPECT_FALSE(area->DigLevels[1].LevelParent->activeSelf());
        if (map == 0)
            cheapestOnMap0 =
                std::min(cheapestOnMap0, area->holderAreaControl->UnlockBuildingScriptable->DefaultUnlockAmount);
    }
    std::sort(indexes.begin(), indexes.end());
    // After sorting, equal indexes are neighbours, so reaching the end means that no two sites
    // share one. With 0, 1, 1 the search would stop at the first 1.
    EXPECT_EQ(std::adjacent_find(indexes.begin(), indexes.end()), indexes.end());
    // A new player must be able to pay for at least one site on the first map.
    EXPECT_LE(cheapestOnMap0, DataManager::Currency());
}

TEST_F(GameSceneTest, ReloadingKeepsOneGameManagerAndOpensReachedMaps) {
    ctx.scene().LoadNow("GameScene");
    ctx.RunFrames(2);
    GameManager* first = GameManager::Instance();
    // Set before the reload, so that the map records are evaluated against it: level 2 opens maps
    // 0, 1 and 2, where the fresh start opened only map 0.
    DataManager::SetMapLevel(2);
    GamePlayManager::Instance()->LoadMainMenu(true);
    ctx.RunFrames(3);
    EXPECT_EQ(GameManager::Instance(), first);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Prefs::GetInt("isMapOpenKey" + std::to_string(k)), 1) << k;
    EXPECT_EQ(DataManager::CurrentLevel(), 1);
    EXPECT_EQ(DataManager::PlayerPlayCount(), 1);
    // Still 1 after two scene loads, as the surviving manager does not initialize analytics again.
    EXPECT_EQ(ctx.Get<platform::AnalyticsRecorder>().Count(platform::GameAnalytics::kSink, "initialize"), 1);
    // Finding 15 and not 30 shows that the first scene's sites are gone.
    EXPECT_EQ(Areas().size(), 15u);
}

TEST_F(GameSceneTest, FogKeepsItsDistanceAheadOfTheCamera) {
    ctx.scene().LoadNow("GameScene");
    ctx.RunFrames(2);
    platform::Camera* camera = platform::Camera::main();
    ASSERT_NE(camera, nullptr);
    Fog* fog = nullptr;
    // The assignment is part of the condition: the loop stops at the first object with fog, and if
    // there is none the pointer ends as null for the ASSERT below.
    for (auto& go : ctx.scene().objects())
        if ((fog = go->GetComponent<Fog>())) break;
    ASSERT_NE(fog, nullptr);
    const auto fogStart = fog->transform().position();
    const float ahead = fogStart.z - camera->transform().position().z;
    EXPECT_GT(ahead, 0.0f);
    // Moves the camera on all three axes, but the fog may follow on z only: its z grows by 25
    // while its x and y stay as they were.
    camera->transform().SetPosition(camera->transform().position() + platform::Vector3{7, 2, 25});
    ctx.RunFrame();
    const auto fogNow = fog->transform().position();
    EXPECT_NEAR(fogNow.z - camera->transform().position().z, ahead, 1e-3);
    EXPECT_NEAR(fogNow.x, fogStart.x, 1e-4);
    EXPECT_NEAR(fogNow.y, fogStart.y, 1e-4);
}

}  // namespace
