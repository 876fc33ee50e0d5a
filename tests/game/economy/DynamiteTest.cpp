// Dynamite in a site of the shipped scene: the free blast and its stored record, further blasts after a watched
// video, the range from the upgrade, the cubes nearest the layer's centre, a blast that ends a layer or the site.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/SDKWrapper.h"
#include "game/digging/DigableCube.h"
#include "game/digging/DynamiteButton.h"
#include "game/foundation/JSONDataHelper.h"
#include "game/foundation/UpgradeManager.h"
#include "game/npc/HelperManager.h"
#include "game/player/PlayerDigger.h"
#include "platform/core/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/storage/Prefs.h"
#include "tests/game/economy/ScriptedAds.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using digtest::PlayedScene;
using platform::Prefs;

namespace {

constexpr int kBlastSite = 0;
// Must match the key under which the range upgrade reads its level, because the tests change the
// range only by writing to it.
constexpr const char* kRangeLevelKey = "levelKeyDynamite Range";
// The two tags exist only for the tests, so a search by tag finds just the objects made from the
// templates that Enter sets.
constexpr const char* kExplosionTag = "TestExplosion";
constexpr const char* kDynamiteTag = "TestDynamite";

// Plays blasts in the first site of the shipped scene. SetUp only prepares stored data, and a test
// then calls Enter, or loads the scene itself when it needs other saved progress. The raw pointers
// belong to the loaded scene, so a test that reloads has to fetch them again before use.
class DynamiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayedScene::OpenSites({kBlastSite});
        Prefs::SetInt(kRangeLevelKey, 20);  // 3 x 1.12^20 = 28.9: 29 cubes a blast
        ads = std::make_shared<economytest::ScriptedAds>();
        SDKWrapper::SetBackend(ads);
    }

    // Loads the scene (after the test prepared the store) and takes the player into the site by hand.
    void Enter() {
        // The managers used below come from the scene, so the loading has to come first.
        scene.Load();
        ctx.RunFrame();
        ASSERT_NE(scene.EnterByHand(kBlastSite), nullptr);  // only dynamite digs here
        area = PlayedScene::SiteInfo(kBlastSite)->digArea();
        buttons = UIManager::Instance()->UIGamePlay->dynamiteButton.get();
        ASSERT_NE(buttons, nullptr);
        explosion.description = {{"name", "Boom"}, {"tag", kExplosionTag}};
        // The manager keeps only the address, so the templates are members of the fixture and live
        // through the whole test.
        HelperManager::Instance()->explosionParticleTemplate = &explosion;
        dynamite.description = {{"name", "Stick"}, {"tag", kDynamiteTag}};
        HelperManager::Instance()->dynamiteTemplate = &dynamite;
        // Read once at the stored level of 20. The blasts themselves follow the level that is
        // stored when they are thrown.
        range = UpgradeManager::Instance()->GetValue(UpgradeContentType::TNTExplosionRange);
    }

    // Takes a snapshot of the cubes alive at the moment of the call. The pointers stay usable
    // after a blast, so a list taken before can be checked afterwards for what went and what
    // stayed.
    std::vector<DigableCube*> Live(int layer) const {
        std::vector<DigableCube*> out;
        for (const auto& c : area->DigLevels[static_cast<std::size_t>(layer)].Cubes)
            if (c->isAlive) out.push_back(c.get());
        return out;
    }
    static platform::Vector3 Mean(const std::vector<DigableCube*>& cubes) {
        platform::Vector3 sum{};
        for (const DigableCube* c : cubes) sum += c->transform().position();
        // Needs at least one cube, since the sum is divided by the count.
        return sum / static_cast<float>(cubes.size());
    }
    // Every cube that went lies no farther from `centre` than any cube of `layer` that stayed.
    static void ExpectNearestWent(const std::vector<DigableCube*>& before, platform::Vector3 centre) {
        // These starting values let the check pass when no cube went or none is left. Squared
        // distances are enough, because only their order matters.
        float farthestGone = 0, nearestLeft = INFINITY;
        for (const DigableCube* c : before) {
            const float d = (c->transform().position() - centre).sqrMagnitude();
            if (c->isAlive)
                nearestLeft = std::min(nearestLeft, d);
            else
                farthestGone = std::max(farthestGone, d);
        }
        // Equality is allowed: of several cubes at the same distance, the blast may take any.
        EXPECT_LE(farthestGone, nearestLeft);
    }
    static int Explosions() {
        return static_cast<int>(platform::GameObject::FindGameObjectsWithTag(kExplosionTag).size());
    }
    // The free button counts as offered only if it is both shown and pressable, because outside a
    // site it is visible but blocked.
    bool FreeOffered() const {
        return buttons->dynamiteButton->gameObject().activeSelf() && buttons->dynamiteButton->interactable();
    }
    bool RewardedOffered() const { return buttons->rewardDynamiteButton->gameObject().activeSelf(); }
    static UsedDynamiteAreaIndexes Stored() {
        // Reads the saved record itself and not the button's copy. A record that was never written
        // counts as an empty list.
        return JSONDataHelper::LoadData<UsedDynamiteAreaIndexes>("digAreaListKey").value_or(UsedDynamiteAreaIndexes{});
    }

    platform::EngineContext ctx;
    PlayedScene scene{ctx};
    std::shared_ptr<economytest::ScriptedAds> ads;
    platform::Prefab explosion;
    platform::Prefab dynamite;
    DigArea* area = nullptr;
    DynamiteButton* buttons = nullptr;
    int range = 0;
};

TEST_F(DynamiteTest, TheFreeBlastTakesTheNearestCubesOfTheLayerAndIsStoredForTheSite) {
    Enter();
    ASSERT_EQ(range, 29);
    EXPECT_TRUE(FreeOffered());
    EXPECT_FALSE(RewardedOffered());
    const std::vector<DigableCube*> before = Live(0);
    ASSERT_EQ(before.size(), 256u);
    // Taken before the blast, because the mean of the live cubes shifts once some are gone.
    const platform::Vector3 centre = Mean(before);

    ASSERT_TRUE(buttons->dynamiteButton->Click());
    // The cubes go within the click itself, with no frame in between.
    EXPECT_EQ(static_cast<int>(Live(0).size()), 256 - 29);
    ExpectNearestWent(before, centre);
    const auto& gathered = HelperManager::Instance()->DynamitedCube;
    ASSERT_EQ(gathered.size(), 1u);  // the current layer alone holds more than the range
    // The manager gathers the whole layer as candidates, and the range then limits how many of
    // them are dug.
    EXPECT_EQ(gathered[0].Cubes.size(), 256u);
    EXPECT_EQ(Explosions(), 3);  // on the 1st, 11th and 21st cube
    // A loose bound: an effect may lie no farther from the centre than the first cube of the layer
    // does.
    for (platform::GameObject* boom : platform::GameObject::FindGameObjectsWithTag(kExplosionTag))
        EXPECT_LE((boom->transform().position() - centre).sqrMagnitude(),
                  (before[0]->transform().position() - centre).sqrMagnitude());
    const int dug = static_cast<int>(
        std::count(area->currentData.DiggedCubeIndexes.begin(), area->currentData.DiggedCubeIndexes.end(), true));
    EXPECT_EQ(dug, 29);  // saved progress, as for any dug cube
    EXPECT_FALSE(FreeOffered());
    EXPECT_TRUE(RewardedOffered());
    // The used site is stored by its index, and this record is what turns the free offer into the
    // rewarded one.
    EXPECT_EQ(Stored().usedDynamiteAreaIndexList, std::vector<int>{kBlastSite});
    EXPECT_TRUE(ads->placements.empty());

    // The stick goes at the end of the frame, the effects half a second later.
    ctx.RunFrame();
    EXPECT_TRUE(platform::GameObject::FindGameObjectsWithTag(kDynamiteTag).empty());
    EXPECT_EQ(Explosions(), 3);
    // Just over the half second that the effects last.
    ctx.RunSeconds(0.6f);
    EXPECT_EQ(Explosions(), 0);
}

TEST_F(DynamiteTest, FurtherBlastsNeedAWatchedVideoAndAreNotRecorded) {
    Enter();
    ASSERT_TRUE(buttons->dynamiteButton->Click());
    // The free blast is spent, so from here on the click only asks for a video.
    ASSERT_TRUE(buttons->rewardDynamiteButton->Click());
    EXPECT_EQ(ads->placements, std::vector<std::string>{"dynamite_rewarded"});
    EXPECT_EQ(static_cast<int>(Live(0).size()), 256 - 29);  // nothing before the video ends
    ads->Skip();
    EXPECT_EQ(static_cast<int>(Live(0).size()), 256 - 29);

    // The button has to accept another click after a skipped video, and again after the failed one
    // below.
    ASSERT_TRUE(buttons->rewardDynamiteButton->Click());
    ads->Fail();
    EXPECT_EQ(static_cast<int>(Live(0).size()), 256 - 29);

    const std::vector<DigableCube*> before = Live(0);
    ASSERT_TRUE(buttons->rewardDynamiteButton->Click());
    ads->Finish();
    // Two blasts of 29 make 58. Neither the skipped nor the failed video took a cube.
    EXPECT_EQ(static_cast<int>(Live(0).size()), 256 - 58);
    // The centre is worked out anew from the 227 cubes still alive before this blast, not from the
    // full layer.
    ExpectNearestWent(before, Mean(before));
    EXPECT_EQ(Stored().usedDynamiteAreaIndexList, std::vector<int>{kBlastSite});
    EXPECT_TRUE(RewardedOffered());
}

TEST_F(DynamiteTest, AfterARestartTheUsedSiteOffersOnlyTheRewardedBlast) {
    Enter();
    ASSERT_TRUE(buttons->dynamiteButton->Click());
    // Stands in for a restart: the scene is built again from what was stored, so the buttons have
    // to be looked up again too.
    scene.Reload();
    buttons = UIManager::Instance()->UIGamePlay->dynamiteButton.get();
    EXPECT_EQ(buttons->usedDynamiteAreaIndexes.usedDynamiteAreaIndexList, std::vector<int>{kBlastSite});
    // The current site is set before SetInteractable, which chooses between the free and the
    // rewarded button by that site's record.
    DigAreaManager::Instance()->CurrentDigAreaControl = PlayedScene::Entry(kBlastSite);
    buttons->SetInteractable(true);
    EXPECT_FALSE(buttons->dynamiteButton->gameObject().activeSelf());
    EXPECT_TRUE(RewardedOffered());
    // Another site still has its free blast; outside a site the free button shows but cannot be pressed.
    DigAreaManager::Instance()->CurrentDigAreaControl = PlayedScene::Entry(kBlastSite + 1);
    buttons->SetInteractable(true);
    EXPECT_TRUE(FreeOffered());
    EXPECT_FALSE(RewardedOffered());
    buttons->SetInteractable(false);
    EXPECT_TRUE(buttons->dynamiteButton->gameObject().activeSelf());
    EXPECT_FALSE(buttons->dynamiteButton->interactable());
    EXPECT_FALSE(RewardedOffered());
}

TEST_F(DynamiteTest, TheRangeIsTheUpgradeValueAtItsStoredLevel) {
    Enter();
    struct Case {
        int level, cubes;
    };
    int alive = 256;
    // The range is 3 x 1.12^level, raised to a whole number: level 5 gives 5.29 and so 6, level 30
    // gives 89.9 and so 90. Together the four blasts take 128 of the 256 cubes, so the layer never
    // gets near its end.
    for (const Case c : {Case{0, 3}, Case{5, 6}, Case{30, 90}, Case{20, 29}}) {
        Prefs::SetInt(kRangeLevelKey, c.level);
        // Thrown directly, without the buttons, so four blasts need no videos. The new level
        // counts at once, with no reload.
        HelperManager::Instance()->ThrowDynamitToArea();
        const int now = static_cast<int>(Live(0).size());
        EXPECT_EQ(alive - now, c.cubes) << "level " << c.level;
        alive = now;
    }
}

TEST_F(DynamiteTest, ABlastThatEndsTheLayerTakesTheRestFromTheLayerBelow) {
    Enter();
    // 20 live cubes left in the top layer (7.8 %: the next dug one ends it).
    std::vector<DigableCube*> top = Live(0);
    // Keeps the first 20 cubes of the list and removes the other 236.
    for (std::size_t i = 20; i < top.size(); ++i) top[i]->Remove();
    const std::vector<DigableCube*> below = Live(1);
    ASSERT_EQ(below.size(), 256u);
    // The centre of the 20 cubes left on top also decides which cubes of the layer below are
    // taken.
    const platform::Vector3 centre = Mean(Live(0));

    HelperManager::Instance()->ThrowDynamitToArea();
    EXPECT_TRUE(Live(0).empty());
    EXPECT_EQ(area->currentLevelIndex, 1);
    // Of the 29 cubes in range 20 come from the top layer, so 9 come from below and 247 stay.
    EXPECT_EQ(static_cast<int>(Live(1).size()), 256 - (29 - 20));
    ExpectNearestWent(below, centre);
    const auto& gathered = HelperManager::Instance()->DynamitedCube;
    ASSERT_EQ(gathered.size(), 2u);
    // Only live cubes are gathered. 20 are fewer than the range of 29, so the next layer is added
    // to the list.
    EXPECT_EQ(gathered[0].Cubes.size(), 20u);
    EXPECT_EQ(gathered[1].Cubes.size(), 256u);
}

TEST_F(DynamiteTest, ABlastInTheLastLayerThatLeavesAtMostNinePercentFinishesTheSite) {
    // The site resumes in its last layer with 40 cubes (15.6 %) left.
    Prefs::SetInt(kRangeLevelKey, 20);
    scene.Load();
    // The index of the last layer is known only from a loaded scene, so the test loads once to
    // read it, saves its own progress, and then reloads.
    const int last = PlayedScene::SiteInfo(kBlastSite)->digArea()->LevelCount() - 1;
    // True means dug: the layer starts as fully dug, and the loop then gives 40 cubes back.
    DigData saved{last, std::vector<bool>(256, true)};
    // Steps of 6 spread the cubes over the layer, and the last index, 39 x 6 = 234, stays below
    // 256.
    for (int i = 0; i < 40; ++i) saved.DiggedCubeIndexes[static_cast<std::size_t>(i * 6)] = false;
    JSONDataHelper::SaveData(saved, "DigArea0");
    scene.Reload();
    ctx.RunFrame();
    DigAreaManager::Instance()->CurrentDigAreaControl = PlayedScene::Entry(kBlastSite);
    // Enters through the player's teleport with the current site already set, in place of the
    // Enter helper.
    PlayerManager::Instance()->TeleportPlayerToDigArea(true);
    ctx.RunFrame();
    area = PlayedScene::SiteInfo(kBlastSite)->digArea();
    ASSERT_EQ(area->currentLevelIndex, last);
    ASSERT_EQ(Live(last).size(), 40u);

    buttons = UIManager::Instance()->UIGamePlay->dynamiteButton.get();
    ASSERT_TRUE(FreeOffered());
    ASSERT_TRUE(buttons->dynamiteButton->Click());
    // The blast takes 29 of the 40, which leaves 11, or 4.3 percent. That is within the limit, so
    // the finished site clears these as well.
    EXPECT_TRUE(Live(last).empty());
    EXPECT_TRUE(area->IsFinished());
    EXPECT_TRUE(PlayedScene::SiteInfo(kBlastSite)->IsDigAreaCompleted());
    // The finished site leaves the buttons as outside a site; the free blast is spent there all the same.
    EXPECT_TRUE(buttons->dynamiteButton->gameObject().activeSelf());
    EXPECT_FALSE(buttons->dynamiteButton->interactable());
    EXPECT_FALSE(RewardedOffered());
    EXPECT_EQ(Stored().usedDynamiteAreaIndexList, std::vector<int>{kBlastSite});
}

}  // namespace
