// The digging rule on a site of the shipped scene: cubes dug one by one (as the tool's trigger or dynamite dig
// them), the 9 % layer rule, what a removed cube does, and the dig haptics.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/digging/DigableCube.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/JSONDataHelper.h"
#include "game/player/PlayerDigger.h"
#include "platform/input/Haptics.h"
#include "platform/physics/Collider.h"
#include "platform/storage/Prefs.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using digtest::PlayedScene;
using platform::Prefs;

namespace {

constexpr int kDiggerSite = 0;

class PlayerDiggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayedScene::OpenSites({kDiggerSite});
        scene.Load();
        ctx.RunFrame();
        // The player is teleported into the site with its tool's trigger off: the tests dig by hand.
        digger = scene.EnterByHand(kDiggerSite);
        ASSERT_NE(digger, nullptr);
        digger->particle->maxParticles = 100000;
        area = PlayedScene::SiteInfo(kDiggerSite)->digArea();
    }

    DigableCube& Cube(int layer, int i) {
        return *area->DigLevels[static_cast<std::size_t>(layer)].Cubes[static_cast<std::size_t>(i)];
    }
    int Alive(int layer) {
        int n = 0;
        for (const auto& c : area->DigLevels[static_cast<std::size_t>(layer)].Cubes) n += c->isAlive ? 1 : 0;
        return n;
    }
    DigData Stored() { return JSONDataHelper::LoadData<DigData>("DigArea0").value_or(DigData{-1, {}}); }
    static int Haptics() { return platform::Haptics::Count(platform::HapticType::MediumImpact); }

    platform::EngineContext ctx;
    PlayedScene scene{ctx};
    DigArea* area = nullptr;
    PlayerDigger* digger = nullptr;
};

TEST_F(PlayerDiggerTest, TheLayerIsFinishedByThe233rdCubeOf256) {
    ASSERT_EQ(area->DigLevels[0].Cubes.size(), 256u);
    const int64_t dust = digger->particle->totalEmitted();
    for (int i = 0; i < 232; ++i) digger->DigCube(Cube(0, i), false);
    // 24 left (9.4 %): the layer goes on.
    EXPECT_EQ(Alive(0), 24);
    EXPECT_EQ(area->currentLevelIndex, 0);
    DigData stored = Stored();
    EXPECT_EQ(stored.currentLevel, 0);
    EXPECT_EQ(std::count(stored.DiggedCubeIndexes.begin(), stored.DiggedCubeIndexes.end(), true), 232);
    EXPECT_EQ(digger->particle->material.get(), area->GroundMaterials()[0].get());

    // 23 left (9.0 %): the rest go at once, without dust; the next layer's record is stored.
    digger->DigCube(Cube(0, 232), false);
    EXPECT_EQ(Alive(0), 0);
    EXPECT_EQ(area->currentLevelIndex, 1);
    EXPECT_FALSE(area->DigLevels[0].LevelParent->activeSelf());
    stored = Stored();
    EXPECT_EQ(stored.currentLevel, 1);
    EXPECT_EQ(stored.DiggedCubeIndexes, std::vector<bool>(256, false));
    EXPECT_EQ(digger->particle->totalEmitted() - dust, 233 * 8);
    EXPECT_EQ(digger->particle->material.get(), area->GroundMaterials()[0].get());
    // The player drops onto the new surface.
    EXPECT_NEAR(scene.position().y, area->currentNavSurface->transform().position().y + 0.5f, 0.15f);
    EXPECT_FALSE(scene.player().isMovementDisable);
}

TEST_F(PlayerDiggerTest, DustOfTheCubeThatEndsALayerWearsTheNextLayersGround) {
    // Cubes that made room for authored objects are gone without the rule; the last live one ends the layer.
    for (int i = 1; i < 256; ++i) Cube(0, i).Remove();
    digger->DigCube(Cube(0, 0), false);
    EXPECT_EQ(area->currentLevelIndex, 1);
    EXPECT_EQ(digger->particle->material.get(), area->GroundMaterials()[1].get());
}

TEST_F(PlayerDiggerTest, TouchingARemovedCubeDoesNothing) {
    digger->DigCube(Cube(0, 5), false);
    ctx.RunSeconds(0.5f);  // past the haptic interval
    Prefs::DeleteKey("DigArea0");
    const int64_t dust = digger->particle->totalEmitted();
    const int haptics = Haptics();
    digger->DigCube(Cube(0, 5), false);
    EXPECT_EQ(digger->particle->totalEmitted(), dust);
    EXPECT_EQ(Haptics(), haptics);
    EXPECT_FALSE(Prefs::HasKey("DigArea0"));
    EXPECT_EQ(Alive(0), 255);
}

TEST_F(PlayerDiggerTest, DynamiteDigsWithoutDustOrHapticsButByTheSameLayerRule) {
    const int64_t dust = digger->particle->totalEmitted();
    const int haptics = Haptics();
    for (int i = 0; i < 233; ++i) digger->DigCube(Cube(0, i), true);
    EXPECT_EQ(digger->particle->totalEmitted(), dust);
    EXPECT_EQ(Haptics(), haptics);
    EXPECT_EQ(area->currentLevelIndex, 1);
    EXPECT_EQ(Stored().currentLevel, 1);
}

TEST_F(PlayerDiggerTest, DigHapticsAreRateLimitedAndSilentWithVibrationOff) {
    struct Case {
        bool vibration;
        int cubesPerFrame;
        int frames;
        int haptics;  // at most one per 0.2 s of game time
    };
    for (const Case& c : {Case{true, 10, 1, 1}, Case{true, 1, 60, 5}, Case{true, 2, 13, 2}, Case{false, 1, 60, 0}}) {
        SCOPED_TRACE(testing::Message() << c.vibration << " " << c.cubesPerFrame << " " << c.frames);
        DataManager::SetVibration(c.vibration);
        ctx.RunSeconds(0.5f);
        const int before = Haptics();
        int next = 0;
        for (int f = 0; f < c.frames; ++f) {
            for (int k = 0; k < c.cubesPerFrame; ++k) {
                while (!Cube(1, next).isAlive) ++next;
                digger->DigCube(Cube(1, next), false);
            }
            ctx.RunFrame();
        }
        EXPECT_EQ(Haptics() - before, c.haptics);
    }
}

}  // namespace
