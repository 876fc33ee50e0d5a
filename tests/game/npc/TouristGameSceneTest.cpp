// Tourists in the shipped "GameScene": a site finished in an earlier session receives its group when the scene
// loads, and a coin a wanderer drops pays the tourist coin income once the player walks over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/foundation/DataManager.h"
#include "game/npc/Tourist.h"
#include "game/npc/TouristCoin.h"
#include "game/npc/TouristManager.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using dunmere::digtest::PlayedScene;

namespace {

constexpr int kTouristSceneSite = 0;  // the first site of map 0

class TouristGameSceneTest : public ::testing::Test {
protected:
    void LoadWithFinishedSite() {
        PlayedScene::OpenSites({kTouristSceneSite});
        PlayedScene::FinishSites({kTouristSceneSite});
        scene.Load();
        ctx.RunSeconds(1);
        for (const auto& info : DigAreaManager::Instance()->DigAreaInfoList)
            if (info && info->Index() == kTouristSceneSite) site = info.get();
        ASSERT_NE(site, nullptr);
        site->transform().parent()->gameObject().GetComponentsInChildren<Tourist>(tourists, true);
    }

    platform::EngineContext ctx;
    PlayedScene scene{ctx};
    DigAreaInfo* site = nullptr;
    std::vector<Tourist*> tourists;
};

TEST_F(TouristGameSceneTest, AFinishedSiteGetsTouristsWhoPhotographItAndWander) {
    LoadWithFinishedSite();
    ASSERT_EQ(tourists.size(), 7u);
    int wanderers = 0;
    for (Tourist* tourist : tourists) {
        EXPECT_TRUE(tourist->IsInitialized());
        wanderers += tourist->IsWanderAgent;
    }
    EXPECT_EQ(wanderers, 2);
    // The stand and two points per wanderer.
    EXPECT_EQ(TouristManager::Instance()->WayPointDataList.at(site->MapIndex).WayPointList.size(), 5u);

    ctx.RunSeconds(20);
    for (Tourist* tourist : tourists) {
        if (tourist->IsWanderAgent) continue;
        EXPECT_TRUE(tourist->touristAnim->IsTriggerSet(Tourist::PhotoShootTrigger));
        EXPECT_FALSE(tourist->nmAgent->enabled());
    }
}

TEST_F(TouristGameSceneTest, ADroppedCoinWalkedOverPaysTheTouristCoinIncome) {
    LoadWithFinishedSite();
    Tourist* wanderer = nullptr;
    for (Tourist* tourist : tourists)
        if (tourist->IsWanderAgent) wanderer = tourist;
    ASSERT_NE(wanderer, nullptr);
    const int income = TouristManager::Instance()->TouristCoinData->GetCoinIncome();
    ASSERT_GT(income, 0);

    wanderer->SpawnMoney();
    ctx.RunSeconds(0.6f);
    platform::GameObject* dropped = nullptr;
    for (platform::GameObject* coin : platform::GameObject::FindGameObjectsWithTag("TouristCoin"))
        if (coin->activeInHierarchy() && !coin->transform().parent()) dropped = coin;
    ASSERT_NE(dropped, nullptr);

    const int coinsBefore = DataManager::Currency();
    const platform::Vector3 at = dropped->transform().position();
    scene.player().agent()->Warp({at.x, 0, at.z});
    ctx.RunSeconds(0.6f);  // 0.1 s into the player, then the icon's flight to the counter
    EXPECT_FALSE(dropped->activeSelf());
    EXPECT_EQ(dropped->transform().parent(), &wanderer->transform());
    EXPECT_EQ(DataManager::Currency() - coinsBefore, income);
}

}  // namespace
