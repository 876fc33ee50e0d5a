/*
 * Checks how an unlock record and its holder work together: the record keeps the remaining price
 * and the unlocked flag in Prefs under keys ending in its index, and the holder reads the flag to
 * show either the plot or the building. A test sets the stored state and then wakes the holder, or
 * calls SetCurrentAreaObj after a later change. The building grows from scale 0 to 1, so time has
 * to run before its full size is checked.
 */
#include <gtest/gtest.h>

#include "game/world/HolderAreaControl.h"
#include "game/world/UnlockBuildingScriptable.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/storage/Prefs.h"

using namespace dunmere;
using platform::GameObject;
using platform::Prefs;

namespace {

class HolderAreaControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Debug::SetPrintToStderr(false);
        record.Index = 12;
        record.DefaultUnlockAmount = 150;
    }
    // The record's stored flag must be set before this call, as waking already picks the plot or
    // the building.
    HolderAreaControl& MakeHolder() {
        auto& go = GameObject::Create("Holder");
        go.SetActive(false);  // wake once the fields are set, as a scene build does
        plot = &GameObject::Create("Plot", &go.transform());
        built = &GameObject::Create("Built", &go.transform());
        auto& holder = go.AddComponent<HolderAreaControl>();
        holder.UnlockBuildingScriptable = &record;
        holder.UnlocAreaObj = plot;
        holder.BuildingAreaObj = built;
        go.SetActive(true);
        return holder;
    }
    platform::EngineContext ctx;
    UnlockBuildingScriptable record;
    GameObject* plot = nullptr;
    GameObject* built = nullptr;
};

TEST_F(HolderAreaControlTest, RecordStoresRemainingPriceAndUnlockPerIndex) {
    EXPECT_EQ(record.CurrentUnlockAmount(), 150);
    record.SetCurrentUnlockAmount(40);
    EXPECT_EQ(Prefs::GetInt("unlockAmountKey12"), 40);
    EXPECT_EQ(record.CurrentUnlockAmount(), 40);
    // Of these values just 1 counts as unlocked; 2 reads as locked, so the flag is not a plain
    // nonzero test.
    const std::pair<int, bool> stored[] = {{1, true}, {0, false}, {2, false}};
    for (auto [value, unlocked] : stored) {
        Prefs::SetInt("unlockBuildingKey12", value);
        EXPECT_EQ(record.IsUnlock(), unlocked) << value;
    }
    record.SetIsUnlock(true);
    EXPECT_EQ(Prefs::GetInt("unlockBuildingKey12"), 1);
}

TEST_F(HolderAreaControlTest, LockedHolderShowsOnlyThePlot) {
    HolderAreaControl& holder = MakeHolder();
    EXPECT_EQ(holder.Index, 12);
    EXPECT_TRUE(plot->activeSelf());
    EXPECT_FALSE(built->activeSelf());
}

TEST_F(HolderAreaControlTest, UnlockedHolderPopsItsBuildingIn) {
    record.SetIsUnlock(true);
    MakeHolder();
    EXPECT_FALSE(plot->activeSelf());
    EXPECT_TRUE(built->activeSelf());
    // Zero right after waking, part-way at 0.1 s, and full size by 0.4 s in total.
    EXPECT_NEAR(built->transform().localScale().x, 0.0f, 1e-6);
    ctx.RunSeconds(0.1f);
    const float mid = built->transform().localScale().x;
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, 1.0f);
    ctx.RunSeconds(0.3f);
    EXPECT_NEAR(built->transform().localScale().x, 1.0f, 1e-5);
    EXPECT_NEAR(built->transform().localScale().y, 1.0f, 1e-5);
}

TEST_F(HolderAreaControlTest, UnlockingLaterSwapsPlotForBuilding) {
    HolderAreaControl& holder = MakeHolder();
    record.SetIsUnlock(true);
    holder.SetCurrentAreaObj();
    EXPECT_FALSE(plot->activeSelf());
    EXPECT_TRUE(built->activeSelf());
    ctx.RunSeconds(0.5f);
    EXPECT_NEAR(built->transform().localScale().z, 1.0f, 1e-5);
}

}  // namespace
