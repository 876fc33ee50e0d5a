// Burying artifacts in a dig site: how many per layer, which layers and cubes, how they lie hidden, how they
// come out when their cube is dug (also in a site resumed from the store), and the templates per map.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "game/digging/DigData.h"
#include "game/digging/DigableCube.h"
#include "platform/core/Time.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tweens.h"
#include "tests/game/artifacts/ArtifactWorld.h"

using namespace dunmere;
using artifacttest::ArtifactWorld;
using platform::Vector3;

namespace {

class ArtifactBurialTest : public ::testing::Test {
protected:
    void SetUp() override { world.record.SetIsUnlock(true); }

    // Loads the world and buries the map's artifacts in the site, as the site's entry does after the start.
    DigArea& LoadAndBury() {
        world.Load(ctx);
        DigArea& area = ArtifactWorld::Area();
        ArtifactManager::Instance()->SpawnArtifactInToDigArea(area, 0);
        return area;
    }

    platform::EngineContext ctx;
    ArtifactWorld world;
};

TEST(ArtifactCount, EachBuriedLayerGetsTheLeadingDigitOfXPlusZPlusFive) {
    struct Case {
        Vector3Int grid;
        int perLayer;
        bool bury;  // also bury them in a real two-layer site
    };
    const Case cases[] = {
        {{15, 3, 15}, 3, false},  // 35
        {{100, 1, 0}, 1, true},   // 105
        {{94, 1, 0}, 9, true},    // 99
        {{0, 1, 0}, 5, false},    // 5
        {{5, 1, 0}, 1, false},    // 10
        {{20, 1, 0}, 2, false},   // 25
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.grid.x << " x " << c.grid.z);
        EXPECT_EQ(ArtifactManager::ArtifactsPerLayer(c.grid), c.perLayer);
        if (!c.bury) continue;
        platform::EngineContext ctx;
        ArtifactWorld world;
        world.gridSize = c.grid;
        world.Load(ctx);
        ArtifactManager::Instance()->SpawnArtifactInToDigArea(ArtifactWorld::Area(), 0);
        EXPECT_TRUE(ArtifactWorld::BuriedIn(0).empty());
        EXPECT_EQ(static_cast<int>(ArtifactWorld::BuriedIn(1).size()), c.perLayer);
        EXPECT_EQ(static_cast<int>(ArtifactWorld::Info().DigAreaArtifactList.size()), c.perLayer);
    }
}

TEST_F(ArtifactBurialTest, ADefaultSiteHidesNineArtifactsThreeInEachLowerLayer) {
    DigArea& area = LoadAndBury();
    ASSERT_EQ(area.LevelCount(), 4);
    EXPECT_TRUE(ArtifactWorld::BuriedIn(0).empty());
    std::set<CollectableArtifact*> buried;
    for (int layer = 1; layer < 4; ++layer) {
        SCOPED_TRACE(layer);
        const auto found = ArtifactWorld::BuriedIn(layer);
        EXPECT_EQ(found.size(), 3u);
        for (const auto& [artifact, cube] : found) {
            buried.insert(artifact);
            EXPECT_LT(cube, 255);  // the layer's last cube is never chosen
            EXPECT_EQ(artifact->transform().localPosition(), (Vector3{0, -0.5f, 0}));
            EXPECT_TRUE(artifact->isSpawnedInDigArea);
            EXPECT_FALSE(artifact->isCollectable);
            EXPECT_FALSE(artifact->coll->enabled());
            EXPECT_EQ(artifact->digAreaInfo.get(), &ArtifactWorld::Info());
            EXPECT_FLOAT_EQ(artifact->GetComponent<platform::Renderer>()->material().GetFloat("_OutlineWidth"), 0);
        }
    }
    EXPECT_EQ(buried.size(), 9u);
    ASSERT_EQ(ArtifactWorld::Info().DigAreaArtifactList.size(), 9u);
    for (const auto& a : ArtifactWorld::Info().DigAreaArtifactList) EXPECT_TRUE(buried.count(a.get()));

    // Still buried a while later: nothing about them changes until their cube is dug.
    ctx.RunSeconds(1);
    for (CollectableArtifact* a : buried) {
        EXPECT_FALSE(a->isCollectable);
        EXPECT_EQ(a->transform().localPosition(), (Vector3{0, -0.5f, 0}));
    }
}

TEST_F(ArtifactBurialTest, ASingleLayerSiteBuriesNothing) {
    world.gridSize = {15, 0, 15};
    DigArea& area = LoadAndBury();
    EXPECT_EQ(area.LevelCount(), 1);
    EXPECT_TRUE(ArtifactWorld::Info().DigAreaArtifactList.empty());
    EXPECT_EQ(ArtifactManager::Instance()->transform().childCount(), 0);
}

TEST_F(ArtifactBurialTest, ACubeBesideAnAuthoredArtifactIsNeverChosen) {
    // Layer 1 of a 3 x 2 x 1 grid: cubes 0, 1 and 2 (the last, never chosen). An object tagged "Artifact" sits in
    // cube 0, so all seven artifacts of the layer (2 + 0 + 5) go to cube 1.
    world.gridSize = {2, 1, 0};
    world.authoredArtifacts = {{-1, -1.5f, 0}};
    DigArea& area = LoadAndBury();
    EXPECT_FALSE(area.DigLevels[1].Cubes[0]->isAlive);  // the grid made room for the authored object
    const auto found = ArtifactWorld::BuriedIn(1);
    ASSERT_EQ(found.size(), 7u);
    for (const auto& [artifact, cube] : found) EXPECT_EQ(cube, 1);
}

TEST_F(ArtifactBurialTest, ADugCubeLetsItsArtifactJumpOntoTheFloorAndBecomeCollectable) {
    DigArea& area = LoadAndBury();
    const auto found = ArtifactWorld::BuriedIn(1);
    ASSERT_FALSE(found.empty());
    auto [artifact, cubeIndex] = found[0];
    DigableCube& cube = *area.DigLevels[1].Cubes[static_cast<std::size_t>(cubeIndex)];
    const float height = artifact->transform().position().y;

    cube.CubeDigged();
    EXPECT_EQ(artifact->transform().parent(), nullptr);
    EXPECT_TRUE(artifact->gameObject().activeInHierarchy());
    EXPECT_FALSE(artifact->isCollectable);  // in the air
    ctx.RunSeconds(0.25f);
    EXPECT_GT(artifact->transform().position().y, height + 2);  // half way: near the top of the 4-unit arc
    EXPECT_FALSE(artifact->isCollectable);
    ctx.RunSeconds(0.3f);

    // Landed inside the circle of min(X - 5, Z - 5) = 10 around the site, at the height it had.
    const Vector3 at = artifact->transform().position();
    const Vector3 site = ArtifactWorld::Info().transform().position();
    EXPECT_NEAR(at.y, height, 1e-3f);
    EXPECT_LE(std::hypot(at.x - site.x, at.z - site.z), 10.0f + 1e-3f);
    EXPECT_TRUE(artifact->isCollectable);
    EXPECT_TRUE(artifact->coll->enabled());
    EXPECT_FLOAT_EQ(artifact->GetComponent<platform::Renderer>()->material().GetFloat("_OutlineWidth"), 4);
    // Still listed by its site until it is picked up.
    EXPECT_EQ(ArtifactWorld::Info().DigAreaArtifactList.size(), 9u);

    // Spinning: a quarter turn every 1.25 s about the vertical axis, steadily.
    const float yaw = artifact->transform().eulerAngles().y;
    ctx.RunSeconds(1.25f);
    const float turned = std::fmod(artifact->transform().eulerAngles().y - yaw + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 90, 2);
    artifact->StopRotate();
    EXPECT_EQ(artifact->transform().rotation(), platform::Quaternion::identity());
    EXPECT_FALSE(platform::Tweens::IsTweening(artifact->transform()));
}

TEST_F(ArtifactBurialTest, AResumedSiteKeepsArtifactsOfDugLayersHiddenAndLetsTheOthersOut) {
    // Two layers done before the restart: the site resumes on layer 2.
    platform::Prefs::SetString("DigArea3", RecordText(DigData{2, std::vector<bool>(256, false)}));
    DigArea& area = LoadAndBury();
    ASSERT_EQ(area.currentLevelIndex, 2);
    ASSERT_EQ(ArtifactWorld::Info().DigAreaArtifactList.size(), 9u);
    const auto hidden = ArtifactWorld::BuriedIn(1);
    const auto current = ArtifactWorld::BuriedIn(2);
    const auto lower = ArtifactWorld::BuriedIn(3);
    ASSERT_EQ(hidden.size(), 3u);
    for (const auto& [a, cube] : hidden) EXPECT_FALSE(a->gameObject().activeInHierarchy());

    // Digging the current and the lowest layer lets their six artifacts out.
    for (int layer : {2, 3})
        for (auto& c : area.DigLevels[static_cast<std::size_t>(layer)].Cubes)
            if (c && c->isAlive) c->CubeDigged();
    ctx.RunSeconds(0.6f);
    for (const auto* group : {&current, &lower})
        for (const auto& [a, cube] : *group) {
            EXPECT_TRUE(a->gameObject().activeInHierarchy());
            EXPECT_TRUE(a->isCollectable);
        }
    // Those of the layer dug before the restart never come out, and stay listed.
    for (const auto& [a, cube] : hidden) {
        EXPECT_FALSE(a->gameObject().activeInHierarchy());
        EXPECT_FALSE(a->isCollectable);
    }
    EXPECT_EQ(ArtifactWorld::Info().DigAreaArtifactList.size(), 9u);
}

TEST_F(ArtifactBurialTest, TemplatesFollowTheMapListAndABadMapIndexBuriesNothing) {
    world.Load(ctx);
    const ArtifactManager& manager = *ArtifactManager::Instance();
    ASSERT_EQ(manager.ArtifactTemplateList.size(), 1u);
    ASSERT_EQ(manager.ArtifactTemplateList[0].CollectableArtifactList.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(manager.ArtifactTemplateList[0].CollectableArtifactList[i].get(), world.templates[i].get());

    platform::LogCapture log;
    ArtifactManager::Instance()->SpawnArtifactInToDigArea(ArtifactWorld::Area(), 1);
    EXPECT_TRUE(ArtifactWorld::Info().DigAreaArtifactList.empty());
    EXPECT_TRUE(log.Contains("no artifact templates for map 1"));
}

}  // namespace
