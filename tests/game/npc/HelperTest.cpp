// Hired helpers in the shipped scene: the stored count brings them back after a restart (never more than four),
// and the hiring office's screen hires for coins or after a rewarded video, storing the hire in one commit before
// the helper appears, and refuses a fifth.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/SDKWrapper.h"
#include "game/economy/LargeIntToString.h"
#include "game/foundation/DataManager.h"
#include "game/npc/Helper.h"
#include "game/npc/HelperManager.h"
#include "game/player/PlayerFollowData.h"
#include "game/town/HireCanvas.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"
#include "tests/game/economy/ScriptedAds.h"
#include "tests/game/npc/HiringOffice.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using platform::Prefs;
using platform::Vector3;

namespace {

constexpr const char* kHelperLevelKey = "helperLevelKey0";

std::vector<platform::Ref<Helper>>& Helpers() { return HelperManager::Instance()->CurrentHelperList; }

std::size_t FollowPoints(digtest::PlayedScene& scene) {
    return scene.player().GetComponent<PlayerFollowData>()->followTransList.size();
}

TEST(HelperRestoreTest, TheStoredCountBringsBackAtMostFourHelpersAQuarterSecondAfterStart) {
    struct Case {
        int stored, helpers;
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{4, 4}, Case{7, 4}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        platform::EngineContext ctx;
        digtest::PlayedScene scene{ctx};
        Prefs::SetInt("HelperAmountKey", c.stored);
        scene.Load();
        ctx.RunSeconds(0.2f);
        EXPECT_TRUE(Helpers().empty());
        ctx.RunSeconds(0.1f);
        ASSERT_EQ(Helpers().size(), static_cast<std::size_t>(c.helpers));
        EXPECT_EQ(FollowPoints(scene), static_cast<std::size_t>(c.helpers));
        EXPECT_EQ(DataManager::HelperAmount(), c.stored);  // restoring stores nothing
        for (int i = 0; i < c.helpers; ++i) {
            const Helper& helper = *Helpers()[static_cast<std::size_t>(i)];
            EXPECT_EQ(helper.index, i);
            EXPECT_TRUE(helper.isFollowingPlayer);
            EXPECT_FALSE(helper.ShovelObj->activeSelf());  // the shovel is for dig sites only
        }
        if (c.helpers != 4) continue;
        // They come out of the hiring office and walk up to their slots beside the player, who stands still.
        ctx.RunSeconds(10);
        for (int i = 0; i < c.helpers; ++i) {
            const Helper& helper = *Helpers()[static_cast<std::size_t>(i)];
            Vector3 off = helper.transform().position() - helper.playerFollowData->GetFollowPos(i);
            off.y = 0;
            EXPECT_LT(off.magnitude(), 0.6f) << "helper " << i;
        }
    }
}

// Every commit the store makes, and what it held when the hire first showed.
class CommitLog : public platform::KeyValueStore::Backend {
public:
    explicit CommitLog(std::shared_ptr<std::vector<std::vector<std::string>>> commits) : commits_(std::move(commits)) {}
    std::vector<std::pair<std::string, platform::KeyValueStore::Value>> LoadAll() override { return {}; }
    bool Put(std::string_view key, const platform::KeyValueStore::Value&) override {
        commits_->push_back({std::string(key)});
        return true;
    }
    bool Erase(std::string_view key) override {
        commits_->push_back({std::string(key)});
        return true;
    }
    bool EraseAll() override { return true; }
    bool PutAll(bool, const std::vector<platform::KeyValueStore::Change>& changes) override {
        std::vector<std::string> keys;
        for (const auto& change : changes) keys.push_back(change.key);
        std::sort(keys.begin(), keys.end());
        commits_->push_back(std::move(keys));
        return true;
    }
    std::string Describe() const override { return "commit log"; }

private:
    std::shared_ptr<std::vector<std::vector<std::string>>> commits_;
};

class HireScreenTest : public ::testing::Test {
protected:
    HireScreenTest() {
        ctx.Set<platform::KeyValueStore>(
            std::make_unique<platform::KeyValueStore>(std::make_unique<CommitLog>(commits)));
        SDKWrapper::SetBackend(ads);
    }

    // The scene with the office built and `stored` helpers hired `level` times; the player walked into the office
    // and parked there with its screen open.
    void Open(int coins, int stored, int level) {
        helpertest::PrepareOffice();
        DataManager::SetCurrency(coins);
        Prefs::SetInt("HelperAmountKey", stored);
        Prefs::SetInt(kHelperLevelKey, level);
        scene.Load();
        ctx.RunSeconds(0.5f);
        screen = helpertest::WalkIntoOffice(scene, ctx);
        ASSERT_NE(screen, nullptr);
        // What the store had committed whenever the hire became visible: a helper joined or the coins changed.
        const auto seen = [this] { commitsAtEffect.push_back(commits->size()); };
        onHelper_ = HelperManager::Instance()->OnUpdateFollowPoint.Add([seen](int) { seen(); });
        onCoins_ = DataManager::OnCurrencyUpdate.Add(seen);
        commits->clear();
    }

    void Press(const std::string& button) {
        scene.driver->Press("HireCanvas/Card/" + button);
        ctx.RunFrame();
    }

    // The hire's writes went to the store as one commit, before its first visible effect.
    void ExpectOneCommitBeforeShowing(bool paid) {
        std::vector<std::string> keys = {"HelperAmountKey", kHelperLevelKey};
        if (paid) keys.insert(keys.begin(), "Currency");
        ASSERT_FALSE(commitsAtEffect.empty());
        ASSERT_GE(commitsAtEffect.front(), 1u);
        EXPECT_EQ(commits->front(), keys);
    }

    // Walks the player off and checks the newest helper keeps to its slot, walking.
    void ExpectHelperWalksAlong() {
        Press("ExitButton");
        ASSERT_FALSE(screen->gameObject().activeSelf());
        ctx.RunSeconds(1);  // the new helper walks up to its slot beside the parked player
        const Vector3 start = scene.position();
        scene.Stick({0, -1});  // towards the camera, away from the office
        ctx.RunSeconds(1.5f);
        const Helper& helper = *Helpers().back();
        EXPECT_TRUE(helper.helperAnim->GetBool(Helper::WalkingParameter));
        scene.Release();
        Vector3 walked = scene.position() - start;
        walked.y = 0;
        EXPECT_GT(walked.magnitude(), 3.0f);
        Vector3 off = helper.transform().position() - helper.playerFollowData->GetFollowPos(helper.index);
        off.y = 0;
        EXPECT_LT(off.magnitude(), 1.5f);
    }

    std::shared_ptr<std::vector<std::vector<std::string>>> commits =
        std::make_shared<std::vector<std::vector<std::string>>>();
    std::vector<std::size_t> commitsAtEffect;
    std::shared_ptr<economytest::ScriptedAds> ads = std::make_shared<economytest::ScriptedAds>();
    platform::EngineContext ctx;
    digtest::PlayedScene scene{ctx};
    HireCanvas* screen = nullptr;

private:
    platform::Subscription onHelper_, onCoins_;
};

TEST_F(HireScreenTest, AHireForCoinsPaysStoresAndSendsAHelperAlong) {
    Open(1000, 0, 0);
    EXPECT_EQ(screen->levelText->text(), "Level 0");
    EXPECT_EQ(screen->hireAmount->text(), "600");
    EXPECT_TRUE(screen->hireutton->interactable());

    Press("HireButton");
    ExpectOneCommitBeforeShowing(true);
    EXPECT_EQ(DataManager::Currency(), 400);
    EXPECT_EQ(DataManager::HelperAmount(), 1);
    EXPECT_EQ(Prefs::GetInt(kHelperLevelKey), 1);
    ASSERT_EQ(Helpers().size(), 1u);
    EXPECT_EQ(FollowPoints(scene), 1u);
    // The next hire costs twice as much, more than is left.
    EXPECT_EQ(HelperManager::Instance()->HelperData->GetupgradeAmount(), 1200);
    EXPECT_EQ(screen->hireAmount->text(), LargeIntToString(1200));
    EXPECT_EQ(screen->levelText->text(), "Level 1");
    EXPECT_FALSE(screen->hireutton->interactable());
    EXPECT_TRUE(screen->hireutton->gameObject().activeSelf());  // shown, not pressable
    EXPECT_NEAR(screen->barFill->fillAmount(), 0.0f, 0.3f);     // still tweening towards a quarter
    ctx.RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(screen->barFill->fillAmount(), 0.25f);
    EXPECT_TRUE(ads->placements.empty());
    ExpectHelperWalksAlong();
}

TEST_F(HireScreenTest, AHireAfterARewardedVideoIsFreeAndOnlyOnceTheVideoWasWatched) {
    Open(300, 1, 1);
    ASSERT_EQ(Helpers().size(), 1u);
    EXPECT_FALSE(screen->hireutton->interactable());  // 1200 is out of reach

    Press("HireRewardButton");
    EXPECT_EQ(ads->placements, std::vector<std::string>{"rewarded_hire_canvas"});
    ctx.RunSeconds(1);  // the video plays: nothing is granted yet
    EXPECT_EQ(Helpers().size(), 1u);
    EXPECT_EQ(DataManager::HelperAmount(), 1);
    ads->Finish();
    ExpectOneCommitBeforeShowing(false);
    EXPECT_EQ(DataManager::Currency(), 300);
    EXPECT_EQ(DataManager::HelperAmount(), 2);
    EXPECT_EQ(Prefs::GetInt(kHelperLevelKey), 2);
    ASSERT_EQ(Helpers().size(), 2u);
    EXPECT_EQ(Helpers().back()->index, 1);
    EXPECT_EQ(FollowPoints(scene), 2u);
    EXPECT_EQ(screen->hireAmount->text(), LargeIntToString(2400));
    EXPECT_EQ(screen->levelText->text(), "Level 2");
    ExpectHelperWalksAlong();
}

TEST_F(HireScreenTest, WithFourHelpersTheScreenIsFullAndAHireTakesNothing) {
    Open(100000, 3, 3);
    ASSERT_EQ(Helpers().size(), 3u);
    EXPECT_FALSE(screen->fullImage->activeSelf());
    Press("HireButton");  // the fourth: 600 x 2^3
    ASSERT_EQ(Helpers().size(), 4u);
    EXPECT_EQ(DataManager::Currency(), 100000 - 4800);
    EXPECT_TRUE(screen->fullImage->activeSelf());
    EXPECT_FALSE(screen->hireutton->gameObject().activeSelf());
    EXPECT_FALSE(screen->hireRewardButton->gameObject().activeSelf());

    // A tap that reached either button anyway (pressed as it was hidden) hires nothing and charges nothing.
    screen->OnHireButtonTap();
    screen->OnRewardedButtonTap();
    screen->RewardedSuccess();
    EXPECT_EQ(DataManager::Currency(), 100000 - 4800);
    EXPECT_EQ(DataManager::HelperAmount(), 4);
    EXPECT_EQ(Prefs::GetInt(kHelperLevelKey), 4);
    EXPECT_EQ(Helpers().size(), 4u);
    EXPECT_EQ(FollowPoints(scene), 4u);
    EXPECT_TRUE(ads->placements.empty());
}

}  // namespace
