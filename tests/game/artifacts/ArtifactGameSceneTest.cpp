// Artifacts in the shipped "GameScene", played as a person would: the sites bury their artifacts after the start,
// a finished site brings the first map's loose artifacts onto its "Map" ground, and digging out a cube that holds
// one lets it jump out for the player to walk over, which counts it and swells the backpack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/artifacts/ArtifactCollector.h"
#include "game/artifacts/Backpack.h"
#include "game/artifacts/CollectableArtifact.h"
#include "game/artifacts/MapArtifactControl.h"
#include "game/digging/DigableCube.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "platform/core/Time.h"
#include "platform/navigation/Navigation.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/storage/Prefs.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using dunmere::digtest::PlayedScene;
using platform::Prefs;
using platform::Vector3;

namespace {

constexpr int kArtifactSite = 0;  // the first site of map 0

class ArtifactGameSceneTest : public ::testing::Test {
protected:
    static MapArtifactControl& MapControl(int map) {
        return *GamePlayManager::Instance()->GetMap(map)->GetComponent<MapArtifactControl>();
    }
    int Collected() {
        return ctx.Get<platform::AnalyticsRecorder>().Count(platform::GameAnalytics::kSink,
                                                            ArtifactCollector::CollectEvent);
    }

    platform::EngineContext ctx;
    PlayedScene scene{ctx};
};

TEST_F(ArtifactGameSceneTest, SitesBuryNineArtifactsAndAFinishedSiteBringsTenOntoTheOpenMapsGround) {
    PlayedScene::OpenSites({kArtifactSite});
    PlayedScene::FinishSites({kArtifactSite});
    scene.Load();
    ctx.RunSeconds(1.5f);

    // Every site that is open (or complete) buries 3 in each of its three lower layers; a locked site's entry
    // is hidden, and it buries its artifacts when it is unlocked and its entry starts.
    ASSERT_EQ(DigAreaManager::Instance()->DigAreaInfoList.size(), 15u);
    for (const auto& info : DigAreaManager::Instance()->DigAreaInfoList) {
        SCOPED_TRACE(info->Index());
        if (info->Index() != kArtifactSite) {
            EXPECT_TRUE(info->DigAreaArtifactList.empty());
            continue;
        }
        EXPECT_EQ(info->DigAreaArtifactList.size(), 9u);
        for (const auto& a : info->DigAreaArtifactList) {
            ASSERT_TRUE(a);
            const auto* cube = a->transform().parent()->GetComponent<DigableCube>();
            ASSERT_NE(cube, nullptr);
            EXPECT_LT(cube->levelIndex, 3);  // never the top layer (level 3 counted from the bottom)
        }
    }

    // Map 0 is open: ten artifacts on its "Map" ground within the authored radius of its centre. Maps 1 and 2
    // are closed and stay empty.
    MapArtifactControl& control = MapControl(0);
    EXPECT_GT(control.SpawnRadius, 0);
    ASSERT_EQ(control.SpawnedArtifactList.size(), 10u);
    const int mapMask = 1 << platform::Navigation::GetAreaFromName("Map");
    ASSERT_GT(mapMask, 0);
    for (const auto& a : control.SpawnedArtifactList) {
        const Vector3 at = a->transform().position();
        EXPECT_LE(Vector3::Distance(at, control.spawnCenter->position()), control.SpawnRadius + 1e-3f);
        platform::NavHit hit;
        EXPECT_TRUE(platform::Navigation::SamplePosition(at, 0.3f, mapMask, hit));
        EXPECT_TRUE(a->isCollectable);
    }
    EXPECT_TRUE(MapControl(1).SpawnedArtifactList.empty());
    EXPECT_TRUE(MapControl(2).SpawnedArtifactList.empty());
}

TEST_F(ArtifactGameSceneTest, ADugOutArtifactJumpsOutAndWalkingOverItFillsTheBackpack) {
    PlayedScene::OpenSites({kArtifactSite});
    Prefs::SetInt("levelKeyWalking Speed", 15);
    scene.LoadPastCameraTour();
    Backpack* backpack = scene.player().GetComponentInChildren<Backpack>();
    ASSERT_NE(backpack, nullptr);
    ASSERT_TRUE(backpack->skinnedMesh);
    EXPECT_EQ(backpack->skinnedMesh->GetBlendShapeWeight(0), 0);

    DigAreaInfo& info = *PlayedScene::SiteInfo(kArtifactSite);
    DigArea& area = *info.digArea();
    ASSERT_TRUE(scene.EnterSite(kArtifactSite));
    ASSERT_TRUE(scene.DigCurrentLayer(area, 60));
    EXPECT_EQ(DataManager::ArtifactAmount(), 0);  // the top layer holds none

    // An artifact of the layer now being dug, in a cube still standing.
    CollectableArtifact* artifact = nullptr;
    for (const auto& a : info.DigAreaArtifactList) {
        const auto* cube =
            a && a->transform().parent() ? a->transform().parent()->GetComponent<DigableCube>() : nullptr;
        if (cube && cube->isAlive && cube->levelIndex == 2) artifact = a.get();
    }
    ASSERT_NE(artifact, nullptr);
    platform::Ref<CollectableArtifact> ref(artifact);
    EXPECT_FALSE(artifact->isCollectable);

    // Walk into its cube: the cube goes and the artifact jumps out, collectable when it lands.
    const Vector3 cubeAt = artifact->transform().parent()->position();
    ASSERT_TRUE(scene.WalkTo(cubeAt, 0.3f, 10, [&] { return !ref || ref->transform().parent() == nullptr; }));
    ASSERT_TRUE(ref);
    EXPECT_EQ(artifact->transform().parent(), nullptr);
    const int before = DataManager::ArtifactAmount();  // others may have come out and been walked over
    if (!artifact->isFlyingToPlayer()) {
        for (int frame = 0; frame < 40 && !artifact->isCollectable && !artifact->isFlyingToPlayer(); ++frame)
            ctx.RunFrame();
        ASSERT_TRUE(artifact->isCollectable || artifact->isFlyingToPlayer());
        // Then walk over it.
        ASSERT_TRUE(
            scene.WalkTo(artifact->transform().position(), 0.2f, 10, [&] { return !ref || ref->isFlyingToPlayer(); }));
    }
    EXPECT_GT(DataManager::ArtifactAmount(), 0);
    ctx.RunSeconds(0.6f);
    EXPECT_FALSE(ref);  // flown into the bag
    EXPECT_GE(DataManager::ArtifactAmount(), before);
    for (const auto& a : info.DigAreaArtifactList) EXPECT_NE(a.get(), artifact);

    // Every artifact picked up so far is counted, reported and stored as one share of the bag.
    const int carried = DataManager::ArtifactAmount();
    EXPECT_EQ(Collected(), carried);
    EXPECT_NEAR(Backpack::BlendWeight(), carried * 100.0f / 15, 1e-3f);
    EXPECT_NEAR(backpack->skinnedMesh->GetBlendShapeWeight(0), Backpack::BlendWeight(), 1e-3f);
    EXPECT_GT(backpack->InBagObjArr.at(0)->localScale().x, 0);
}

}  // namespace
