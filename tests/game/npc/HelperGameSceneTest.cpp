// Helpers in the shipped scene, played through input only: two helpers are hired at the hiring office through
// its screen's buttons, they walk with the player to a site, are teleported in beside it with their shovels, dig
// cubes that stay dug after a restart, and come out again with the player.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/digging/DigableCube.h"
#include "game/foundation/DataManager.h"
#include "game/npc/Helper.h"
#include "game/npc/HelperManager.h"
#include "game/player/PlayerDigger.h"
#include "game/player/PlayerFollowData.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/storage/Prefs.h"
#include "tests/game/npc/HiringOffice.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using dunmere::digtest::PlayedScene;
using platform::Prefs;
using platform::Vector3;

namespace {

constexpr int kHelperSite = 0;  // the first site of map 0, west of the town

float FlatDistance(Vector3 a, Vector3 b) {
    Vector3 d = a - b;
    d.y = 0;
    return d.magnitude();
}

// The cubes each dig tool has dug so far, by its dust: eight puffs a cube.
int64_t Dug(const PlayerDigger& digger) { return digger.particle->totalEmitted(); }

TEST(HelperGameSceneTest, TwoHiredHelpersDigASiteWithThePlayerAndLeaveItWithThePlayer) {
    platform::EngineContext ctx;
    PlayedScene scene{ctx};
    Prefs::SetInt("unlockBuildingKey" + std::to_string(kHelperSite), 1);
    helpertest::PrepareOffice();
    Prefs::SetInt("levelKeyWalking Speed", 15);  // 12 m/s: fewer frames of walking
    DataManager::SetCurrency(2000);
    scene.Load();
    ctx.RunSeconds(0.5f);
    HelperManager& helpers = *HelperManager::Instance();
    ASSERT_TRUE(helpers.CurrentHelperList.empty());
    HireCanvas* screen = helpertest::WalkIntoOffice(scene, ctx);
    ASSERT_NE(screen, nullptr);
    HireInteract* entry = helpertest::OfficeEntry();

    scene.driver->Press("HireCanvas/Card/HireButton");  // 600
    ctx.RunFrame();
    scene.driver->Press("HireCanvas/Card/HireButton");  // 1200
    ctx.RunFrame();
    ASSERT_EQ(helpers.CurrentHelperList.size(), 2u);
    EXPECT_EQ(DataManager::Currency(), 200);
    EXPECT_EQ(DataManager::HelperAmount(), 2);
    scene.driver->Press("HireCanvas/Card/ExitButton");
    ctx.RunFrame();
    ASSERT_FALSE(screen->gameObject().activeSelf());

    // South of the town, west along it, then north onto the site's entry.
    const Vector3 stay = entry->PlayerStayTrans->position();
    ASSERT_TRUE(scene.WalkTo({stay.x, 0, stay.z - 3}, 0.5f, 5));
    const Vector3 site = PlayedScene::Entry(kHelperSite)->transform().position();
    ASSERT_TRUE(scene.WalkTo({site.x, 0, stay.z - 3}, 0.5f, 10));
    ASSERT_TRUE(scene.EnterSite(kHelperSite));
    ctx.RunFrames(2);

    const PlayerFollowData& slots = *scene.player().GetComponent<PlayerFollowData>();
    std::vector<PlayerDigger*> diggers;
    for (const auto& helper : helpers.CurrentHelperList) {
        SCOPED_TRACE("helper " + std::to_string(helper->index));
        EXPECT_LT(FlatDistance(helper->transform().position(), slots.GetFollowPos(helper->index)), 0.6f);
        EXPECT_NEAR(helper->transform().position().y, scene.position().y, 0.6f);  // down in the pit with it
        EXPECT_TRUE(helper->ShovelObj->activeSelf());
        EXPECT_TRUE(helper->IsDigging);
        EXPECT_FLOAT_EQ(helper->helperSpeedFac, 1.5f);
        diggers.push_back(helper->GetComponentInChildren<PlayerDigger>());
        ASSERT_NE(diggers.back(), nullptr);
    }
    PlayerDigger& own = *scene.player().GetComponentInChildren<PlayerDigger>();

    // Walk across the pit. A cube that went in a frame in which only helpers dug is a helper's.
    DigArea& area = *PlayedScene::SiteInfo(kHelperSite)->digArea();
    const int layer = area.currentLevelIndex;
    const auto& cubes = area.DigLevels[static_cast<std::size_t>(layer)].Cubes;
    std::vector<bool> alive;
    for (const auto& cube : cubes) alive.push_back(cube->isAlive);
    std::set<std::size_t> byHelpers;
    int64_t ownBefore = Dug(own), helpersBefore = 0;
    for (PlayerDigger* d : diggers) helpersBefore += Dug(*d);
    bool walkedAlong = false;
    const auto watch = [&] {
        int64_t helpersNow = 0;
        for (PlayerDigger* d : diggers) helpersNow += Dug(*d);
        const bool onlyHelpers = helpersNow != helpersBefore && Dug(own) == ownBefore;
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            if (alive[i] && !cubes[i]->isAlive && onlyHelpers) byHelpers.insert(i);
            alive[i] = cubes[i]->isAlive;
        }
        ownBefore = Dug(own);
        helpersBefore = helpersNow;
        if (scene.player().IsPlayerWalking)
            for (const auto& helper : helpers.CurrentHelperList)
                walkedAlong |= helper->helperAnim->GetBool(Helper::WalkingParameter) &&
                               helper->helperAnim->GetBool(Helper::DiggingParameter);
        return byHelpers.size() >= 8 || area.currentLevelIndex != layer;
    };
    const Vector3 centre = area.transform().position();
    for (float z = -6; z <= 6 && !watch(); z += 3) {
        scene.WalkTo(centre + Vector3{-6, 0, z}, 0.3f, 3, watch);
        scene.WalkTo(centre + Vector3{6, 0, z}, 0.3f, 3, watch);
    }
    ASSERT_EQ(area.currentLevelIndex, layer) << "the layer should not be finished yet";
    ASSERT_GE(byHelpers.size(), 8u);
    EXPECT_TRUE(walkedAlong);  // walking and digging beside the walking player

    // Out through the exit control: the helpers come out beside the player, shovels away.
    scene.driver->Press("DigExitButton");
    ctx.RunFrames(3);
    ASSERT_EQ(scene.player().toolType, PlayerToolType::None);
    const Vector3 out = PlayedScene::Entry(kHelperSite)->TPReturnPoint->position();
    EXPECT_LT(FlatDistance(scene.position(), out), 0.1f);
    for (const auto& helper : helpers.CurrentHelperList) {
        SCOPED_TRACE("helper " + std::to_string(helper->index));
        EXPECT_LT(FlatDistance(helper->transform().position(), slots.GetFollowPos(helper->index)), 0.6f);
        EXPECT_NEAR(helper->transform().position().y, scene.position().y, 0.3f);
        EXPECT_FALSE(helper->ShovelObj->activeSelf());
        EXPECT_FALSE(helper->IsDigging);
        EXPECT_FLOAT_EQ(helper->helperSpeedFac, 1.0f);
    }

    // After a restart the helpers' cubes are still gone, and both helpers are back.
    scene.Reload();
    ctx.RunSeconds(0.5f);
    EXPECT_EQ(HelperManager::Instance()->CurrentHelperList.size(), 2u);
    DigArea& resumed = *PlayedScene::SiteInfo(kHelperSite)->digArea();
    ASSERT_EQ(resumed.currentLevelIndex, layer);
    const auto& again = resumed.DigLevels[static_cast<std::size_t>(layer)].Cubes;
    for (std::size_t i : byHelpers) {
        EXPECT_FALSE(again[i]->isAlive) << "cube " << i;
        EXPECT_FALSE(again[i]->gameObject().activeSelf()) << "cube " << i;
    }
}

// The end-of-dig screen leaves a site through the player's own tool: a site whose last cubes a helper dug must be
// left as any other.
TEST(HelperGameSceneTest, ASiteAHelperFinishesEndsAndIsLeftAsAnyOther) {
    platform::EngineContext ctx;
    PlayedScene scene{ctx};
    helpertest::PrepareOffice();
    Prefs::SetInt("unlockBuildingKey" + std::to_string(kHelperSite), 1);
    Prefs::SetInt("HelperAmountKey", 1);
    scene.Load();
    ctx.RunSeconds(0.5f);
    ASSERT_TRUE(scene.EnterSite(kHelperSite));
    ctx.RunFrames(2);
    Helper& helper = *HelperManager::Instance()->CurrentHelperList.at(0);
    ASSERT_TRUE(helper.IsDigging);
    PlayerDigger& shovel = *helper.GetComponentInChildren<PlayerDigger>();
    DigArea& area = *PlayedScene::SiteInfo(kHelperSite)->digArea();
    while (!area.IsFinished()) {
        const int layer = area.currentLevelIndex;
        for (const auto& cube : area.DigLevels[static_cast<std::size_t>(layer)].Cubes)
            if (area.currentLevelIndex == layer && cube->isAlive) shovel.DigCube(*cube, false);
        ctx.RunFrame();
    }
    EXPECT_TRUE(scene.player().isMovementDisable);
    EXPECT_EQ(Prefs::GetInt("digAreaCompletedKey" + std::to_string(kHelperSite)), 1);
    EXPECT_FALSE(helper.IsDigging);
    EXPECT_FALSE(helper.helperAnim->GetBool(Helper::DiggingParameter));

    ctx.RunSeconds(2.1f);
    scene.driver->Press("NoThanksButton");
    ctx.RunSeconds(1.6f);
    EXPECT_EQ(scene.player().toolType, PlayerToolType::None);
    EXPECT_FALSE(scene.player().isMovementDisable);
    EXPECT_LT(FlatDistance(scene.position(), PlayedScene::Entry(kHelperSite)->TPReturnPoint->position()), 1e-3f);
    EXPECT_FALSE(helper.ShovelObj->activeSelf());
}

}  // namespace
