// VIP plots unlocked by a finished rewarded video only, and the tutorial gates that keep plots off sale.
#include <gtest/gtest.h>

#include <memory>

#include "game/ads/SDKWrapper.h"
#include "game/ui/TutorialManager.h"
#include "game/world/DigAreaUnlockableComtrol.h"
#include "game/world/TownUnlockableControl.h"
#include "game/world/UnlockAreaRewardedControl.h"
#include "platform/storage/Prefs.h"
#include "tests/game/world/UnlockWorld.h"

using namespace dunmere;
using dunmere::unlocktest::UnlockScriptedAds;
using dunmere::unlocktest::UnlockWorld;
using platform::GameObject;
using platform::Prefs;

namespace {

// Gives a test one record at index 31, a scripted ad backend and a live TutorialManager. The
// holders a test makes share that record, so one built after another was destroyed finds what the
// first one stored under the same keys.
class UnlockGateAndRewardTest : public ::testing::Test {
protected:
    UnlockGateAndRewardTest() {
        record.Index = 31;
        record.DefaultUnlockAmount = 500;
        ads = std::make_shared<UnlockScriptedAds>();
        SDKWrapper::SetBackend(ads);
        // Created before the gates, so that it is in place when they wake and when a test reports
        // a step through Instance().
        GameObject::Create("TutorialManager").AddComponent<TutorialManager>();
    }

    struct GatedPlot {
        HolderAreaControl* holder;
        GameObject* unlockObj;
        GameObject* canNotObj;
    };
    // A holder whose plot carries a gate `G` over an unlock object and a cannot-unlock-yet object.
    template <class G, class Step>
    GatedPlot MakeGated(Step step) {
        auto& go = GameObject::Create("GatedHolder");
        // Waking waits until the gate and the holder are wired, since a gate with a stored 1 shows
        // its unlock object as it wakes.
        go.SetActive(false);
        auto& plot = GameObject::Create("Plot", &go.transform());
        auto& built = GameObject::Create("Built", &go.transform());
        auto& unlockObj = GameObject::Create("Unlock", &plot.transform());
        auto& canNot = GameObject::Create("CanNot", &plot.transform());
        auto& gate = plot.AddComponent<G>();
        // The two gate types name their step field differently. With if constexpr the branch for
        // the other type is discarded, so one template can serve both; a plain if would not
        // compile.
        if constexpr (std::is_same_v<G, DigAreaUnlockableComtrol>)
            gate.TutorialType = step;
        else
            gate.TownType = step;
        gate.UnlockAreaObj = &unlockObj;
        gate.CanNotAreaObj = &canNot;
        auto& holder = go.AddComponent<HolderAreaControl>();
        holder.UnlockBuildingScriptable = &record;
        holder.UnlocAreaObj = &plot;
        holder.BuildingAreaObj = &built;
        go.SetActive(true);
        return {&holder, &unlockObj, &canNot};
    }
    // Follows the record's current index: 31 gives isUnlockableAreaKey31, and the key changes once
    // a test moves the index to 32.
    std::string GateKey() const { return "isUnlockableAreaKey" + std::to_string(record.Index); }

    platform::EngineContext ctx;
    UnlockWorld world;
    UnlockBuildingScriptable record;
    std::shared_ptr<UnlockScriptedAds> ads;
};

TEST_F(UnlockGateAndRewardTest, VipPlotUnlocksOnlyWhenTheVideoFinishes) {
    auto& go = GameObject::Create("VipHolder");
    go.SetActive(false);
    auto& plot = GameObject::Create("Plot", &go.transform());
    auto& built = GameObject::Create("Built", &go.transform());
    auto& trigger = GameObject::Create("Trigger", &plot.transform()).AddComponent<UnlockAreaRewardedControl>();
    auto& holder = go.AddComponent<HolderAreaControl>();
    holder.UnlockBuildingScriptable = &record;
    holder.UnlocAreaObj = &plot;
    holder.BuildingAreaObj = &built;
    go.SetActive(true);
    ctx.RunFrame();

    // Two rounds show that an unrewarded video leaves the plot ready to ask again. The count of 1
    // holds in the second round because the first request was cleared.
    for (int attempt = 0; attempt < 2; ++attempt) {
        trigger.SetRewarded(true);
        ASSERT_EQ(ads->rewarded.size(), 1u);
        EXPECT_EQ(ads->rewarded[0].placement, "vip_area_rewarded");
        EXPECT_FALSE(ads->rewarded[0].skipped);
        EXPECT_FALSE(ads->rewarded[0].failed);
        ads->rewarded.clear();  // skipped or failed: nothing runs, nothing is stored
        ctx.RunFrame();
        EXPECT_FALSE(Prefs::HasKey(record.UnlockBuildingKey()));
        EXPECT_TRUE(plot.activeSelf());
    }
    // Changed after the holder woke, so the key has to be read at the request, not once at waking.
    trigger.rewardedKey = "custom_vip";
    trigger.SetRewarded(false);
    ASSERT_EQ(ads->rewarded.size(), 1u);
    EXPECT_EQ(ads->rewarded[0].placement, "custom_vip");
    // Plot and building are swapped within this call: the checks below run with no frame in
    // between, and the growth to full size is what needs time.
    ads->rewarded[0].finished();
    EXPECT_EQ(Prefs::GetInt(record.UnlockBuildingKey()), 1);
    EXPECT_FALSE(plot.activeSelf());
    EXPECT_TRUE(built.activeSelf());
    ctx.RunSeconds(0.3f);
    EXPECT_EQ(built.transform().localScale(), (platform::Vector3{1, 1, 1}));
}

TEST_F(UnlockGateAndRewardTest, DigGateOpensOnItsOwnTutorialStepOnlyAndStaysOpen) {
    auto plot = MakeGated<DigAreaUnlockableComtrol>(TutorialType::DigArea);
    ctx.RunFrame();
    EXPECT_FALSE(plot.unlockObj->activeSelf());
    EXPECT_TRUE(plot.canNotObj->activeSelf());
    // The wrong step must leave both the objects and the store untouched; a missing key means
    // nothing was written, not even a 0.
    TutorialManager::Instance()->OnDigAreaCheck(TutorialType::Upgrade);
    EXPECT_FALSE(plot.unlockObj->activeSelf());
    EXPECT_FALSE(Prefs::HasKey(GateKey()));
    TutorialManager::Instance()->OnDigAreaCheck(TutorialType::DigArea);
    EXPECT_TRUE(plot.unlockObj->activeSelf());
    EXPECT_FALSE(plot.canNotObj->activeSelf());
    EXPECT_EQ(Prefs::GetInt(GateKey()), 1);

    // Built again (the next start), the stored gate shows the trigger at once.
    platform::Destroy(&plot.holder->gameObject());
    ctx.RunFrame();
    // No frame runs before the checks, so the stored 1 must take effect while the holder wakes. No
    // tutorial step is reported this time.
    auto again = MakeGated<DigAreaUnlockableComtrol>(TutorialType::DigArea);
    EXPECT_TRUE(again.unlockObj->activeSelf());
    EXPECT_FALSE(again.canNotObj->activeSelf());
}

TEST_F(UnlockGateAndRewardTest, SellGateOpensAtStartAndTownGateWaitsForItsBuilding) {
    // Nothing reports a step here: the gate wakes closed, and the first frame opens it and stores
    // 1.
    auto sell = MakeGated<DigAreaUnlockableComtrol>(TutorialType::Sell);
    EXPECT_FALSE(sell.unlockObj->activeSelf());  // woken closed
    ctx.RunFrame();
    EXPECT_TRUE(sell.unlockObj->activeSelf());
    EXPECT_EQ(Prefs::GetInt(GateKey()), 1);

    // A fresh index gives the town gate a key with nothing stored, since the sell gate has just
    // set the one for 31.
    record.Index = 32;
    auto town = MakeGated<TownUnlockableControl>(TownType::Hire);
    ctx.RunFrame();
    EXPECT_TRUE(town.canNotObj->activeSelf());
    TutorialManager::Instance()->SetTownUnlock(TownType::Store);
    EXPECT_TRUE(town.canNotObj->activeSelf());
    TutorialManager::Instance()->SetTownUnlock(TownType::Hire);
    EXPECT_TRUE(town.unlockObj->activeSelf());
    EXPECT_FALSE(town.canNotObj->activeSelf());
    EXPECT_EQ(Prefs::GetInt("isUnlockableAreaKey32"), 1);
    EXPECT_FALSE(Prefs::HasKey("unlockBuildingKey32"));  // open for sale, not bought
}

}  // namespace
