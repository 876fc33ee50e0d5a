// The shipped town end to end: the player walks onto the built upgrade shop's entry, the radial bar opens the
// upgrade screen, a level of walking speed is bought for coins, and the player walks faster once out again.
#include <gtest/gtest.h>

#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/UpgradeManager.h"
#include "game/player/PlayerMovement.h"
#include "game/town/TownControl.h"
#include "game/town/UITown.h"
#include "game/town/UIUpgrade.h"
#include "game/town/UpgradeInteract.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using platform::GameObject;

namespace {

TEST(TownGameSceneTest, WalkingIntoTheUpgradeShopBuysWalkingSpeedForCoins) {
    platform::EngineContext ctx;
    digtest::PlayedScene scene{ctx};
    platform::Prefs::SetInt("unlockBuildingKey101", 1);             // the upgrade shop is built
    platform::Prefs::SetInt("townTutorialCompletedKeyUpgrade", 1);  // and its walkthrough done
    DataManager::SetCurrency(1000);
    scene.Load();
    ctx.RunSeconds(0.5f);  // the built shop has popped in

    // The town stands at the first map's town point.
    auto* town = GameObject::Find("World/Town")->GetComponent<TownControl>();
    ASSERT_NE(town, nullptr);
    EXPECT_EQ(town->transform().position(), GamePlayManager::Instance()->GetMap(0)->TownPoint->position());

    GameObject* shop = GameObject::Find("World/Town/UpgradeShop");
    ASSERT_NE(shop, nullptr);
    auto* entry = shop->GetComponentInChildren<UpgradeInteract>();
    ASSERT_NE(entry, nullptr);
    auto* screen = dynamic_cast<UIUpgrade*>(UITown::Instance()->ScreenAt(TownType::Upgrade));
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    const float speedBefore = scene.player().PlayerSpeed();

    // Round the souvenir shop's side of the upgrade shop to its entry pad, then stand there.
    const platform::Vector3 pad = entry->transform().position();
    ASSERT_TRUE(scene.WalkTo({pad.x + 6, 0, pad.z}, 0.5f, 10));
    ASSERT_TRUE(scene.WalkTo(pad, 0.4f, 6, [&] { return screen->gameObject().activeSelf(); }));
    for (int frame = 0; frame < 90 && !screen->gameObject().activeSelf(); ++frame) ctx.RunFrame();
    ASSERT_TRUE(screen->gameObject().activeSelf());
    ctx.RunFrame();
    EXPECT_TRUE(scene.player().isMovementDisable);
    platform::Vector3 parked = scene.position() - entry->PlayerStayTrans->position();
    parked.y = 0;
    EXPECT_LT(parked.magnitude(), 0.05f);  // parked at the counter
    ASSERT_EQ(screen->uITownContents.size(), UpgradeManager::Instance()->UpgradeContentScriptableList.size());

    UITownContent* speedRow = nullptr;
    for (const auto& row : screen->uITownContents)
        if (row->contentScriptableBase->ContentName == "Walking Speed") speedRow = row.get();
    ASSERT_NE(speedRow, nullptr);
    const int price = speedRow->contentScriptableBase->GetUpgradeAmount();
    ASSERT_TRUE(speedRow->upgradeButton->Click());
    EXPECT_EQ(speedRow->contentScriptableBase->Level(), 1);
    EXPECT_EQ(DataManager::Currency(), 1000 - price);
    EXPECT_EQ(speedRow->levelText->text(),
              "Level 1 / " + std::to_string(speedRow->contentScriptableBase->GetValueAmount()) + " m/s");
    EXPECT_GT(scene.player().PlayerSpeed(), speedBefore);

    ASSERT_TRUE(screen->exitButton->Click());
    ctx.RunFrame();
    EXPECT_FALSE(screen->gameObject().activeSelf());
    EXPECT_FALSE(scene.player().isMovementDisable);
    // Out again, the player covers ground at the new speed.
    const platform::Vector3 start = scene.position();
    scene.Stick({0, -1});
    ctx.RunSeconds(0.5f);
    scene.Release();
    platform::Vector3 moved = scene.position() - start;
    moved.y = 0;
    EXPECT_NEAR(moved.magnitude() / 0.5f, scene.player().PlayerSpeed(), 0.6f);
}

}  // namespace
