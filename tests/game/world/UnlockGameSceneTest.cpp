// The shipped world end to end: the player stands on a locked site's plot until it is paid and built, and the
// first map's bridge opens after its fourth finished site, not after the third.
#include <gtest/gtest.h>

#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/economy/LargeIntToString.h"
#include "game/foundation/DataManager.h"
#include "game/ui/UIGameStart.h"
#include "game/ui/UIManager.h"
#include "game/world/Bridge.h"
#include "game/world/BridgeControl.h"
#include "game/world/HolderAreaControl.h"
#include "game/world/UnlockAreaCoinControl.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/storage/Prefs.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using platform::GameObject;
using platform::Prefs;

namespace {

TEST(UnlockGameSceneTest, StandingOnAPlotBuildsItAndTheFourthSiteOpensTheBridge) {
    platform::EngineContext ctx;
    digtest::PlayedScene scene{ctx};
    digtest::PlayedScene::OpenSites({0, 1, 2, 3});
    digtest::PlayedScene::FinishSites({0, 1, 2});
    Prefs::SetInt("isUnlockableAreaKey4", 1);  // its tutorial gate is open
    DataManager::SetCurrency(10000);
    scene.Load();
    ctx.RunSeconds(0.5f);

    // The fifth site is locked; its trigger shows the full price.
    GameObject* site = GameObject::Find("World/Map0/Sites/Site4");
    ASSERT_NE(site, nullptr);
    auto* holder = site->GetComponent<HolderAreaControl>();
    auto* trigger = site->GetComponentInChildren<UnlockAreaCoinControl>(true);
    ASSERT_TRUE(holder && trigger);
    ASSERT_FALSE(holder->IsUnlock());
    ASSERT_TRUE(trigger->UnlockAmountText);
    EXPECT_EQ(trigger->UnlockAmountText->unlockItemText->text(), "$ " + LargeIntToString(1500));

    const platform::Vector3 pad = trigger->transform().position();
    const bool paid = scene.WalkTo(pad, 0.8f, 20, [&] { return DataManager::Currency() < 10000; });
    scene.Release();
    ASSERT_TRUE(paid) << scene.position().x << " " << scene.position().z;
    ctx.RunSeconds(2);
    EXPECT_TRUE(holder->IsUnlock());
    EXPECT_EQ(DataManager::Currency(), 8500);
    EXPECT_TRUE(holder->BuildingAreaObj->activeSelf());
    EXPECT_FALSE(holder->UnlocAreaObj->activeSelf());

    // Three finished sites: nothing opens.
    auto* bridges = GameObject::Find("World/Map0/BridgeControl")->GetComponent<BridgeControl>();
    ASSERT_NE(bridges, nullptr);
    DigAreaManager::Instance()->CheckAreaCompletion();
    ctx.RunSeconds(3);
    EXPECT_EQ(bridges->GetComponentInChildren<Bridge>(true), nullptr);
    EXPECT_EQ(DataManager::MapLevel(), 0);

    // The fourth: a second later the bridge is built and the map level raised.
    GameObject::Find("World/Map0/Sites/Site3")->GetComponentInChildren<DigAreaInfo>(true)->SetIsDigAreaCompleted(true);
    DigAreaManager::Instance()->CheckAreaCompletion();
    ctx.RunSeconds(0.9f);
    EXPECT_EQ(bridges->GetComponentInChildren<Bridge>(true), nullptr);
    ctx.RunSeconds(3);
    Bridge* bridge = bridges->GetComponentInChildren<Bridge>(true);
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(DataManager::MapLevel(), 1);
    EXPECT_EQ(Prefs::GetInt("isBridgeUnlockKey0"), 1);
    EXPECT_EQ(bridge->transform().localScale(), (platform::Vector3{1, 1, 1}));
    EXPECT_EQ(bridge->transform().position(), bridges->BridgeSpawnPoint->position());

    // A level is a map: building its bridge wins it, reported and counted, and the start screen names the next.
    EXPECT_EQ(DataManager::CurrentLevel(), 1);
    EXPECT_EQ(ctx.Get<platform::AnalyticsRecorder>().Count(platform::GameAnalytics::kSink, "Complete:Level 0"), 1);
    scene.Reload();
    EXPECT_EQ(UIManager::Instance()->UIGameStart->levelNoText->text(), "Level 2");
}

}  // namespace
