// The HUD of the shipped scene: coin icons flying from the world to the coin counter (pooled, paying the tourist
// coin income on arrival, paying even when no icon can fly), the tourist coin income itself, the start screen,
// and the screens the manager shows when it wakes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/npc/TouristCoinData.h"
#include "game/ui/TutorialCanvas.h"
#include "game/ui/UIGameEnd.h"
#include "game/ui/UIGameStart.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/Prefab.h"
#include "platform/render/Camera.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using digtest::PlayedScene;
using platform::Prefs;
using platform::Vector3;

namespace {

class HudTest : public ::testing::Test {
protected:
    void Load(int balance = 100) {
        Prefs::SetInt("Currency", balance);
        scene.Load();
    }
    UIManager& ui() { return *UIManager::Instance(); }
    UIGamePlay& hud() { return *ui().UIGamePlay; }

    platform::EngineContext ctx;
    PlayedScene scene{ctx};
};

TEST_F(HudTest, ACoinIconFliesFromTheWorldToTheCounterAndTheTouristIncomeIsPaidWhenCollected) {
    Prefs::SetInt("coinLevelKey0", 3);  // 2 x 2 x 3
    Load(100);
    ASSERT_EQ(ui().CoinIncome(), 12);
    UIGamePlay& play = hud();
    ASSERT_TRUE(play.UiCoinParent);
    EXPECT_EQ(play.UiCoinParent->gameObject().name(), "UICoinParent");
    EXPECT_EQ(play.UiCoinParent->parent(), &play.transform());
    EXPECT_EQ(play.objectPool.QueuedCount(), 50u);

    const Vector3 world = scene.position() + Vector3::up() * 1.23f;
    const Vector3 screen = ui().cam->WorldToScreenPoint(world);
    const Vector3 counter = play.UiCoinImageTrans->position();
    ui().SpawnAndSendUICoin(world);
    ASSERT_EQ(play.objectPool.QueuedCount(), 49u);
    platform::GameObject* icon = nullptr;
    for (auto* child : play.UiCoinParent->children())
        if (child->gameObject().activeSelf()) icon = &child->gameObject();
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(icon->transform().position().x, screen.x, 1e-2f);
    EXPECT_NEAR(icon->transform().position().y, screen.y, 1e-2f);

    // Paid as it is collected: a kill during the flight keeps the coin.
    EXPECT_EQ(DataManager::Currency(), 112);
    ctx.RunSeconds(0.2f);
    const float left = Vector3::Distance(icon->transform().position(), counter);
    EXPECT_GT(left, 1);
    EXPECT_LT(left, Vector3::Distance({screen.x, screen.y, 0}, counter));

    ctx.RunSeconds(0.2f);
    EXPECT_EQ(DataManager::Currency(), 112);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_EQ(play.objectPool.QueuedCount(), 50u);
    EXPECT_EQ(play.objectPool.CreatedCount(), 50u);
    // The play screen's counter shows the new balance.
    auto* amount = play.UiCoinImageTrans->parent()->GetComponentInChildren<platform::Text>();
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(amount->text(), "112");
}

TEST_F(HudTest, MoreIconsInFlightThanThePoolHoldsGrowItAndEveryOnePays) {
    Load(0);
    const int income = ui().CoinIncome();
    ASSERT_EQ(income, 8);  // nothing stored: the level reads as the default income, 2 x 2 x 2
    for (int i = 0; i < 55; ++i) ui().SpawnAndSendUICoin(scene.position());
    EXPECT_EQ(hud().objectPool.CreatedCount(), 55u);
    EXPECT_EQ(hud().objectPool.QueuedCount(), 0u);
    ctx.RunSeconds(0.4f);
    EXPECT_EQ(DataManager::Currency(), 55 * income);
    EXPECT_EQ(hud().objectPool.QueuedCount(), 55u);
    // Handing an icon back twice queues it once.
    platform::GameObject* icon = hud().UiCoinfromPool();
    ASSERT_NE(icon, nullptr);
    hud().SendUiCoinToPool(*icon);
    hud().SendUiCoinToPool(*icon);
    EXPECT_EQ(hud().objectPool.QueuedCount(), 55u);
}

TEST_F(HudTest, ACoinWithNoIconToFlyStillPaysAtOnce) {
    Load(100);
    hud().objectPool.poolTemplate = nullptr;
    hud().UiCoinImageTrans = nullptr;
    ui().SpawnAndSendUICoin(scene.position());
    EXPECT_EQ(DataManager::Currency(), 108);
}

TEST(TouristCoinIncomeTest, IsDefaultIncomeTimesMultiplierTimesTheStoredLevel) {
    platform::EngineContext ctx;
    const struct {
        int index, defaultIncome, multiplier;
        int storedLevel;  // < 0: none stored
        int expected;
    } cases[] = {
        {0, 2, 2, -1, 8},                   // no level stored: the level is the default income
        {0, 2, 2, 3, 12},                   //
        {7, 5, 3, 4, 60},                   // keyed by its own Index
        {1, 65536, 65536, 1, 0},            // 2^32 wraps to 0 as 32-bit arithmetic does
        {2, 46341, 46341, 1, -2147479015},  // past the largest int: wraps negative
    };
    for (const auto& c : cases) {
        Prefs::DeleteAll();
        TouristCoinData data;
        data.Index = c.index;
        data.defaultIncome = c.defaultIncome;
        data.multiplier = c.multiplier;
        if (c.storedLevel >= 0) Prefs::SetInt("coinLevelKey" + std::to_string(c.index), c.storedLevel);
        EXPECT_EQ(data.GetCoinIncome(), c.expected) << c.defaultIncome << " x " << c.multiplier;
    }
}

TEST_F(HudTest, TheStartScreenShowsTheNextLevelAndItsButtonStartsPlay) {
    Prefs::SetInt("PlayerLevel", 2);
    Load();
    UIGameStart& start = *ui().UIGameStart;
    ASSERT_TRUE(start.gameObject().activeInHierarchy());
    EXPECT_EQ(start.levelNoText->text(), "Level 3");
    int started = 0;
    platform::Subscription onStart = GamePlayManager::Instance()->OnGameStart.Add([&] { ++started; });
    scene.driver->Press("PlayButton");
    ctx.RunFrame();
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(start.gameObject().activeSelf());
    EXPECT_TRUE(hud().gameObject().activeSelf());
    // Gone with its screen: it cannot start play twice.
    EXPECT_FALSE(platform::EventSystem::PressButton("PlayButton"));
    EXPECT_EQ(started, 1);
}

TEST_F(HudTest, TheManagerShowsOnlyThePlayScreenAndStartScreenAndASecondManagerRemovesItself) {
    Load();
    EXPECT_TRUE(hud().gameObject().activeSelf());
    EXPECT_TRUE(ui().UIGameStart->gameObject().activeSelf());
    EXPECT_FALSE(ui().UIGameEnd->gameObject().activeSelf());
    EXPECT_FALSE(ui().TutorialCanvas->gameObject().activeSelf());
    EXPECT_EQ(ui().cam.get(), platform::Camera::main());

    UIManager* first = &ui();
    const platform::Prefab* prefab = ctx.Get<platform::ContentDatabase>().FindPrefab("GameUI");
    ASSERT_NE(prefab, nullptr);
    platform::Ref<platform::GameObject> second(&platform::Instantiate(*prefab));
    ctx.RunFrame();
    EXPECT_FALSE(second);
    EXPECT_EQ(UIManager::Instance(), first);
    // The first one still runs the screens.
    GamePlayManager::Instance()->FinishDigArea();
    EXPECT_TRUE(first->UIGameEnd->gameObject().activeSelf());
}

TEST_F(HudTest, AFinishedEventWithNoSiteShowsNothingToEarnAndStillCloses) {
    Load(100);
    platform::LogCapture log;
    GamePlayManager::Instance()->FinishDigArea();
    UIGameEnd& screen = *ui().UIGameEnd;
    ASSERT_TRUE(screen.gameObject().activeSelf());
    EXPECT_TRUE(log.Contains(platform::LogType::Error, "found no finished site"));
    EXPECT_EQ(screen.earnAmount, 0);
    EXPECT_EQ(screen.templeNameText->text(), "");
    EXPECT_EQ(screen.earnCurrencyText->text(), "0");
    ctx.RunSeconds(2.1f);
    scene.driver->Press("NoThanksButton");
    ctx.RunSeconds(1.7f);
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_EQ(DataManager::Currency(), 100);
}

}  // namespace
