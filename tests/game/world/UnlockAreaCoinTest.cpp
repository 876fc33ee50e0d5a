// Paying for a locked plot with coins: the tick arithmetic, too few coins, standing still, leaving, and resuming
// a half-paid plot after the holder is built again (as at the next start of the game).
#include <gtest/gtest.h>

#include <vector>

#include "game/foundation/DataManager.h"
#include "game/world/UnlockCoinPayment.h"
#include "platform/storage/Prefs.h"
#include "tests/game/world/UnlockWorld.h"

using namespace dunmere;
using dunmere::unlocktest::UnlockWorld;
using platform::Prefs;

namespace {

class UnlockAreaCoinTest : public ::testing::Test {
protected:
    UnlockAreaCoinTest() {
        record.Index = 7;
        record.Name = "Plot";
    }
    // Balances after each currency write, from the moment it is called.
    void RecordBalances() {
        onCurrency = DataManager::OnCurrencyUpdate.Add([this] { balances.push_back(DataManager::Currency()); });
    }
    platform::EngineContext ctx;
    UnlockWorld world;
    UnlockBuildingScriptable record;
    std::vector<int> balances;
    platform::Subscription onCurrency;
};

TEST_F(UnlockAreaCoinTest, PriceIsPaidInEqualTicksThenTheRestAndTheHolderUnlocks) {
    struct Case {
        int price, balance;
        std::vector<int> payments;  // coins taken by each currency write
        int remaining, balanceAfter;
        bool unlocked;
    };
    std::vector<int> twentySevens(20, 7);
    twentySevens.push_back(10);
    const Case cases[] = {
        {150, 1000, twentySevens, 0, 850, true},             // 20 x 7, then the 10 flooring left
        {15, 1000, {15}, 0, 985, true},                      // below 20 coins: one tick of the whole price
        {150, 50, {7, 7, 7, 7, 7, 7, 7, 1}, 100, 0, false},  // runs dry: the lowered price stays stored
        {0, 0, {}, 0, 0, true},                              // paid in full before: opens with no coins
    };
    int index = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        record.Index = ++index;
        record.DefaultUnlockAmount = c.price;
        DataManager::SetCurrency(c.balance);
        auto h = world.MakeCoinHolder(record, {static_cast<float>(index * 10), 0, 0});
        ctx.RunFrame();
        EXPECT_EQ(world.Label(h), "$ " + std::to_string(c.price));
        if (c.price == 0) Prefs::SetInt(record.UnlockAmountKey(), 0);  // paid, quit before the unlock
        balances.clear();
        RecordBalances();
        world.StepOn(h);
        ctx.RunSeconds(2.5f);
        onCurrency.Reset();

        std::vector<int> payments;
        int before = c.balance;
        for (int b : balances) {
            payments.push_back(before - b);
            before = b;
        }
        EXPECT_EQ(payments, c.payments);
        EXPECT_EQ(record.CurrentUnlockAmount(), c.remaining);
        EXPECT_EQ(DataManager::Currency(), c.balanceAfter);
        EXPECT_EQ(record.IsUnlock(), c.unlocked);
        EXPECT_EQ(h.built->activeSelf(), c.unlocked);
        EXPECT_EQ(h.plot->activeSelf(), !c.unlocked);
        if (!c.unlocked) {
            EXPECT_EQ(world.Label(h), "$ " + std::to_string(c.remaining));
        }
        world.StepOff();
        ctx.RunFrame();
    }
}

TEST_F(UnlockAreaCoinTest, CoinsFlyFromThePlayerOntoThePlotAndReturnToThePool) {
    record.DefaultUnlockAmount = 40;
    DataManager::SetCurrency(1000);
    auto h = world.MakeCoinHolder(record, {10, 0, 0});
    ctx.RunFrame();
    world.StepOn(h);
    ctx.RunFrame();
    ctx.RunFrame();
    const std::size_t out = world.thrower->coinPool.CreatedCount() - world.thrower->coinPool.QueuedCount();
    EXPECT_GE(out, 1u);
    ctx.RunSeconds(2);
    EXPECT_EQ(world.thrower->coinPool.QueuedCount(), world.thrower->coinPool.CreatedCount());
    EXPECT_TRUE(record.IsUnlock());
}

TEST_F(UnlockAreaCoinTest, PaymentWaitsUntilTheJoystickIsReleased) {
    record.DefaultUnlockAmount = 100;
    DataManager::SetCurrency(1000);
    auto h = world.MakeCoinHolder(record, {10, 0, 0});
    ctx.RunFrame();
    PlayerManager::Instance()->PlayerSpeedVector = {0, 1};
    world.StepOn(h);
    ctx.RunSeconds(1);
    EXPECT_EQ(DataManager::Currency(), 1000);
    EXPECT_EQ(record.CurrentUnlockAmount(), 100);
    PlayerManager::Instance()->PlayerSpeedVector = {};
    ctx.RunFrame();
    ctx.RunFrame();
    EXPECT_LT(record.CurrentUnlockAmount(), 100);
    // Once started, steering again does not pause it.
    PlayerManager::Instance()->PlayerSpeedVector = {1, 0};
    ctx.RunSeconds(2);
    EXPECT_TRUE(record.IsUnlock());
    EXPECT_EQ(DataManager::Currency(), 900);
}

TEST_F(UnlockAreaCoinTest, LeavingKeepsTheProgressAndARebuiltHolderResumesFromIt) {
    record.DefaultUnlockAmount = 200;
    DataManager::SetCurrency(1000);
    auto h = world.MakeCoinHolder(record, {10, 0, 0});
    ctx.RunFrame();
    world.StepOn(h);
    ctx.RunSeconds(0.3f);
    world.StepOff();
    ctx.RunSeconds(1);
    const int remaining = record.CurrentUnlockAmount();
    EXPECT_GT(remaining, 0);
    EXPECT_LT(remaining, 200);
    EXPECT_EQ(remaining % 10, 0);  // whole ticks of 10
    EXPECT_EQ(DataManager::Currency(), 1000 - (200 - remaining));
    EXPECT_FALSE(record.IsUnlock());

    // The next start of the game builds the holder again from the store.
    platform::Destroy(&h.holder->gameObject());
    ctx.RunFrame();
    auto again = world.MakeCoinHolder(record, {10, 0, 0});
    ctx.RunFrame();
    EXPECT_EQ(world.Label(again), "$ " + std::to_string(remaining));
    EXPECT_TRUE(again.plot->activeSelf());
    world.StepOn(again);
    ctx.RunSeconds(2);
    EXPECT_TRUE(record.IsUnlock());
    EXPECT_EQ(DataManager::Currency(), 800);
    EXPECT_FALSE(again.plot->activeSelf());
    EXPECT_TRUE(again.built->activeSelf());
}

TEST_F(UnlockAreaCoinTest, ReenteringDuringATickPaysThePriceExactlyOnce) {
    record.DefaultUnlockAmount = 400;
    DataManager::SetCurrency(1000);
    auto h = world.MakeCoinHolder(record, {10, 0, 0});
    h.trigger->delay = 0.25f;  // four ticks of 100, a quarter second apart
    ctx.RunFrame();
    world.StepOn(h);
    ctx.RunSeconds(0.1f);
    EXPECT_EQ(record.CurrentUnlockAmount(), 300);
    world.StepOff();
    ctx.RunFrame();
    ctx.RunFrame();
    world.StepOn(h);  // back before the running payment's next check
    ctx.RunSeconds(3);
    EXPECT_TRUE(record.IsUnlock());
    EXPECT_EQ(record.CurrentUnlockAmount(), 0);
    EXPECT_EQ(DataManager::Currency(), 600);
}

// The last coin is in flight when the player crosses the plot's edge out and back in while still walking: the
// plot that was paid in full opens all the same.
TEST_F(UnlockAreaCoinTest, CrossingThePlotsEdgeWhileTheLastCoinFliesStillOpensIt) {
    record.DefaultUnlockAmount = 15;  // one tick
    DataManager::SetCurrency(1000);
    auto h = world.MakeCoinHolder(record, {10, 0, 0});
    ctx.RunFrame();
    world.StepOn(h);
    ctx.RunSeconds(0.2f);
    ASSERT_EQ(record.CurrentUnlockAmount(), 0);
    ASSERT_TRUE(h.plot->activeSelf());  // the coin still flies
    PlayerManager::Instance()->PlayerSpeedVector = {1, 0};
    world.StepOff();
    ctx.RunFrame();
    ctx.RunFrame();
    world.StepOn(h);
    ctx.RunFrame();
    ctx.RunFrame();
    world.StepOff();
    ctx.RunSeconds(2);
    EXPECT_TRUE(record.IsUnlock());
    EXPECT_FALSE(h.plot->activeSelf());
    EXPECT_TRUE(h.built->activeSelf());
    EXPECT_EQ(DataManager::Currency(), 985);
}

TEST_F(UnlockAreaCoinTest, TickCountGuardsAgainstBadTimings) {
    using T = UnlockCoinPayment::Timing;
    EXPECT_EQ(UnlockCoinPayment::TickCount(T{}), 20);
    EXPECT_EQ(UnlockCoinPayment::TickCount(T{1, 0.3f, 0.5f}), 3);
    EXPECT_EQ(UnlockCoinPayment::TickCount(T{1, 0, 0.5f}), 1);
    EXPECT_EQ(UnlockCoinPayment::TickCount(T{0.01f, 0.05f, 0.5f}), 1);
}

}  // namespace
