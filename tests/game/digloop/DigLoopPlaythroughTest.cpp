// The dig loop of the shipped scene, end to end: the joystick walks the character onto an open site's entry,
// the radial bar teleports it in, walking digs the site layer by layer, the last layer finishes it, the exit
// control takes the character out, and a reload finds everything where it was left.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/digging/DigAreaManager.h"
#include "game/digging/DigCompletedObject.h"
#include "game/digging/DigableCube.h"
#include "game/digging/DynamiteButton.h"
#include "game/digging/UIRadialBar.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/JSONDataHelper.h"
#include "game/player/PlayerDigger.h"
#include "game/player/PlayerTool.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIManager.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/GameObject.h"
#include "platform/input/Haptics.h"
#include "platform/render/ParticleSystem.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using dunmere::digtest::PlayedScene;
using platform::Prefs;
using platform::Vector3;

namespace {

constexpr int kSite = 0;         // "Old Well", the first site of map 0
constexpr int kSpeedLevel = 15;  // walking speed 12 m/s

int AliveIn(const DigLevel& level) {
    int n = 0;
    for (const auto& c : level.Cubes) n += c && c->isAlive ? 1 : 0;
    return n;
}

class DigLoopPlaythroughTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayedScene::OpenSites({kSite});
        Prefs::SetInt("levelKeyWalking Speed", kSpeedLevel);
        scene.LoadPastCameraTour();
    }

    bool Analytics(const std::string& name) {
        return ctx.Get<platform::AnalyticsRecorder>().Count(platform::GameAnalytics::kSink, name) > 0;
    }

    platform::EngineContext ctx;
    PlayedScene scene{ctx};
};

TEST_F(DigLoopPlaythroughTest, DigsASiteOutAndFindsItCompleteAfterAReload) {
    DigAreaInfo* info = PlayedScene::SiteInfo(kSite);
    DigAreaControl* entry = PlayedScene::Entry(kSite);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(entry, nullptr);
    DigArea& area = *info->digArea();
    PlayerMovement& player = scene.player();
    EXPECT_FLOAT_EQ(player.PlayerSpeed(), 12.0f);

    // Walking: the agent moves at the upgraded speed.
    scene.Stick({0, 1});
    ctx.RunFrames(10);
    EXPECT_NEAR(player.agent()->velocity().magnitude(), 12.0f, 0.01f);
    scene.Release();

    // Onto the entry: the bar fills for about 0.61 s, then the player is inside.
    ASSERT_TRUE(scene.WalkTo(entry->transform().position(), 0.5f, 10,
                             [] { return DigAreaManager::Instance()->CurrentDigAreaControl.get() != nullptr; }));
    EXPECT_EQ(DigAreaManager::Instance()->CurrentDigAreaControl.get(), entry);
    UIRadialBar& bar = *UIManager::Instance()->UIGamePlay->UIRadialBar;
    EXPECT_TRUE(bar.gameObject().activeSelf());
    const double barStart = platform::Time::time();
    while (player.toolType != PlayerToolType::PickaxeTool && platform::Time::time() - barStart < 2) ctx.RunFrame();
    const double filled = platform::Time::time() - barStart;
    EXPECT_NEAR(filled, 0.614, 0.03);
    EXPECT_FALSE(bar.gameObject().activeSelf());
    ctx.RunFrame();  // the teleport places the player at the end of the frame it began in

    const Vector3 enter = entry->TPEnterPoint()->position() + Vector3::up() * 0.5f;
    EXPECT_NEAR(scene.position().x, enter.x, 1e-3f);
    EXPECT_NEAR(scene.position().z, enter.z, 1e-3f);
    EXPECT_NEAR(scene.position().y, enter.y, 0.15f);
    EXPECT_TRUE(player.playerTool()->ShovelTool->activeSelf());
    EXPECT_FALSE(player.playerTool()->ShovelOnBag->activeSelf());
    EXPECT_TRUE(UIManager::Instance()->UIGamePlay->DigAreaPanel->activeSelf());
    ctx.RunSeconds(0.25f);
    CameraController& camera = *CameraController::Instance();
    EXPECT_NEAR(camera.transform().eulerAngles().x, camera.DigAreaRotX, 0.01f);

    // Digging: cubes go with dust and rate-limited haptics, the record is stored, layers finish at 9 % and the
    // player drops onto the next surface.
    platform::ParticleSystem& dust = *player.GetComponentInChildren<PlayerDigger>()->particle;
    const int64_t dustBefore = dust.totalEmitted();
    const int hapticsBefore = platform::Haptics::Count(platform::HapticType::MediumImpact);
    const double digStart = platform::Time::time();
    for (int layer = 0; layer < area.LevelCount(); ++layer) {
        SCOPED_TRACE(layer);
        ASSERT_EQ(area.currentLevelIndex, layer);
        ASSERT_TRUE(scene.DigCurrentLayer(area, 60));
        EXPECT_EQ(AliveIn(area.DigLevels[static_cast<std::size_t>(layer)]), 0);
        EXPECT_FALSE(area.DigLevels[static_cast<std::size_t>(layer)].LevelParent->activeSelf());
        auto stored = JSONDataHelper::LoadData<DigData>("DigArea" + std::to_string(kSite));
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->currentLevel, layer + 1);
        // Standing on the layer under the new current one, or on the floor (4 below the site) under the last.
        const float depth = static_cast<float>(std::min(layer + 2, area.LevelCount()));
        EXPECT_NEAR(scene.position().y, area.transform().position().y - depth, 0.15f);
        if (layer + 1 < area.LevelCount()) {
            EXPECT_EQ(stored->DiggedCubeIndexes.size(), 256u);
            EXPECT_EQ(std::count(stored->DiggedCubeIndexes.begin(), stored->DiggedCubeIndexes.end(), true), 0);
        } else {
            EXPECT_TRUE(stored->DiggedCubeIndexes.empty());
        }
    }
    const double digSeconds = platform::Time::time() - digStart;
    const int64_t cubesDugByWalking = (dust.totalEmitted() - dustBefore) / 8;
    EXPECT_GT(cubesDugByWalking, 4 * 200);
    RecordProperty("digSeconds", std::to_string(digSeconds));
    const int haptics = platform::Haptics::Count(platform::HapticType::MediumImpact) - hapticsBefore;
    EXPECT_GT(haptics, 10);
    EXPECT_LE(haptics, static_cast<int>(digSeconds / 0.2) + 1);

    // The site is finished: locked in place, no dynamite, completion stored and reported, confetti, trophy.
    EXPECT_TRUE(player.isMovementDisable);
    EXPECT_FALSE(player.agent()->enabled());
    platform::Button* freeDynamite = UIManager::Instance()->UIGamePlay->dynamiteButton->dynamiteButton.get();
    EXPECT_FALSE(freeDynamite->IsInteractable());
    EXPECT_EQ(Prefs::GetInt("digAreaCompletedKey" + std::to_string(kSite)), 1);
    EXPECT_TRUE(Analytics("all_layer_Old Well_unlocked"));
    EXPECT_FALSE(entry->gameObject().activeSelf());
    EXPECT_FALSE(camera.isFollowinPlayer);
    ctx.RunSeconds(1.1f);
    int confetti = 0;
    for (const auto& go : ctx.scene().objects())
        if (go->GetComponent<platform::ParticleSystem>() && go->name().rfind("ConfettiParticle", 0) == 0) {
            ++confetti;
            EXPECT_NEAR(go->transform().position().y, area.transform().position().y - 5, 1e-4f);
        }
    EXPECT_EQ(confetti, 2);
    DigCompletedObject* trophy = DigAreaManager::Instance()->currentCompletedObject.get();
    ASSERT_NE(trophy, nullptr);
    ASSERT_TRUE(trophy->artifact);
    const platform::Transform& view = camera.transform();
    const Vector3 expected = view.position() + view.forward() * 7.5f + Vector3{0, 1.5f, 0.5f};
    EXPECT_LT(Vector3::Distance(trophy->transform().position(), expected), 1e-3f);
    EXPECT_LT(Vector3::Angle(trophy->transform().forward(), -view.forward()), 0.1f);

    // Out through the end-of-dig screen (its plain choice shows after 2 s; with no advertisement system its
    // interstitial closes at once): back at the return point with no tool.
    ctx.RunSeconds(1.0f);
    scene.driver->Press("NoThanksButton");
    ctx.RunSeconds(1.6f);
    EXPECT_EQ(player.toolType, PlayerToolType::None);
    EXPECT_FALSE(player.playerTool()->ShovelTool->activeSelf());
    EXPECT_TRUE(player.playerTool()->ShovelOnBag->activeSelf());
    const Vector3 back = entry->TPReturnPoint->position();
    EXPECT_NEAR(scene.position().x, back.x, 1e-3f);
    EXPECT_NEAR(scene.position().z, back.z, 1e-3f);
    EXPECT_NEAR(scene.position().y, back.y, 0.15f);
    EXPECT_FALSE(UIManager::Instance()->UIGamePlay->DigAreaPanel->activeSelf());

    // After a reload the finished site is raised at once and its entry is hidden.
    scene.Reload();
    ctx.RunFrames(2);
    DigAreaInfo* again = PlayedScene::SiteInfo(kSite);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, info);
    EXPECT_NEAR(again->transform().localPosition().y, 3.25f, 1e-5f);
    EXPECT_FALSE(PlayedScene::Entry(kSite)->gameObject().activeInHierarchy());
    EXPECT_EQ(again->digArea()->currentLevelIndex, again->digArea()->LevelCount());
}

TEST_F(DigLoopPlaythroughTest, AHalfDugSiteResumesWhereItWasLeft) {
    DigArea& area = *PlayedScene::SiteInfo(kSite)->digArea();
    ASSERT_TRUE(scene.EnterSite(kSite));
    ASSERT_TRUE(scene.DigCurrentLayer(area, 60));
    // A few lanes into the second layer, then out through the exit control.
    const Vector3 centre = area.transform().position();
    scene.WalkTo(centre + Vector3{-7, 0, -7}, 0.3f, 4);
    scene.WalkTo(centre + Vector3{7, 0, -7}, 0.3f, 4);
    const std::vector<bool> dug = [&] {
        std::vector<bool> out;
        for (const auto& c : area.DigLevels[1].Cubes) out.push_back(!c->isAlive);
        return out;
    }();
    const int dugCount = static_cast<int>(std::count(dug.begin(), dug.end(), true));
    ASSERT_GT(dugCount, 10);
    ASSERT_EQ(area.currentLevelIndex, 1);
    scene.driver->Press("DigExitButton");
    ctx.RunFrames(2);
    EXPECT_EQ(scene.player().toolType, PlayerToolType::None);

    scene.Reload();
    ctx.RunFrames(2);
    DigArea& resumed = *PlayedScene::SiteInfo(kSite)->digArea();
    EXPECT_EQ(resumed.currentLevelIndex, 1);
    EXPECT_FALSE(resumed.DigLevels[0].LevelParent->activeSelf());
    for (std::size_t i = 0; i < dug.size(); ++i) EXPECT_EQ(!resumed.DigLevels[1].Cubes[i]->isAlive, dug[i]) << i;
    EXPECT_TRUE(PlayedScene::Entry(kSite)->gameObject().activeInHierarchy());
    EXPECT_FALSE(PlayedScene::SiteInfo(kSite)->IsDigAreaCompleted());
}

TEST_F(DigLoopPlaythroughTest, TheBarFiresOnlyAfterStandingOnTheEntryLongEnough) {
    DigAreaControl* entry = PlayedScene::Entry(kSite);
    PlayerMovement& player = scene.player();
    UIRadialBar& bar = *UIManager::Instance()->UIGamePlay->UIRadialBar;
    ASSERT_TRUE(scene.WalkTo(entry->transform().position(), 0.5f, 10, [&] { return bar.gameObject().activeSelf(); }));
    // Stand for 0.4 s, then step back off the entry: the bar hides and nothing happens.
    ctx.RunSeconds(0.4f);
    EXPECT_GT(bar.progressImage->fillAmount(), 0.5f);
    const Vector3 off = entry->TPReturnPoint->position() + Vector3{0, 0, -2};
    ASSERT_TRUE(scene.WalkTo(off, 0.3f, 3));
    EXPECT_FALSE(bar.gameObject().activeSelf());
    EXPECT_EQ(DigAreaManager::Instance()->CurrentDigAreaControl.get(), nullptr);
    ctx.RunSeconds(1);
    EXPECT_EQ(player.toolType, PlayerToolType::None);
    // Back on: the fill starts again from zero.
    ASSERT_TRUE(scene.WalkTo(entry->transform().position(), 0.5f, 10, [&] { return bar.gameObject().activeSelf(); }));
    EXPECT_LT(bar.progressImage->fillAmount(), 0.1f);
}

}  // namespace
