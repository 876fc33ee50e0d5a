// Lifetime ad revenue across launches and the once-per-installation revenue threshold events.
#include "kit/providers/AdImpressionTracker.h"

#include <charconv>
#include <limits>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "platform/storage/Prefs.h"
#include "support/TempDir.h"

namespace Halvane::HyperCasual::test {
namespace {

class AdImpressionTrackerTest : public ::testing::Test {
protected:
    platform::test::TempDir dir;

    // Each call adds a new object to the current engine context, so a KitLaunch must be alive
    // first. Stored values are not read until the test calls Load.
    static AdImpressionTracker& NewTracker() {
        return platform::GameObject::Create(AdImpressionTracker::ObjectName).AddComponent<AdImpressionTracker>();
    }
    static std::vector<std::string> ThresholdEventsSent(KitLaunch& launch) {
        std::vector<std::string> out;
        for (const auto& row : launch.Rows(platform::SandboxFirebase::kSink))
            if (row.name.rfind(AdImpressionTracker::ThresholdEventPrefix, 0) == 0) out.push_back(row.name);
        return out;
    }
    // Starts from -1 because from_chars leaves the value untouched when it can't parse. A missing
    // or malformed entry therefore reads as -1 and can't be mistaken for a stored total of zero.
    static double StoredRevenue() {
        const std::string text = platform::Prefs::GetString(AdImpressionTracker::LifetimeRevenueKey);
        double value = -1;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    }
};

TEST_F(AdImpressionTrackerTest, FirstImpressionOfALaunchWalksPastEveryThresholdAlreadyExceeded) {
    KitLaunch launch(dir.path());
    // The stored total goes in before the tracker exists, as if left by an earlier launch.
    platform::Prefs::SetString(AdImpressionTracker::LifetimeRevenueKey, "0.35");
    // An earlier launch already sent the first threshold.
    platform::Prefs::SetInt(platform::SandboxFirebase::LogOnceKey("ad_revenue_over_0_1"), 1);
    AdImpressionTracker& tracker = NewTracker();
    tracker.Load();
    EXPECT_DOUBLE_EQ(tracker.lifetimeRevenue, 0.35);
    tracker.Increase(0.0001);
    // 0.3501 lies past 0.1, 0.2 and 0.3, so the floor index moves to 3 in a single call. Only two
    // events go out, because the once-only key for 0.1 is already set: the index advances even
    // when the event is suppressed.
    EXPECT_EQ(tracker.actualFloor, 3);
    EXPECT_EQ(ThresholdEventsSent(launch), (std::vector<std::string>{"ad_revenue_over_0_2", "ad_revenue_over_0_3"}));
    EXPECT_NEAR(StoredRevenue(), 0.3501, 1e-12);

    // Reaching a threshold exactly does not pass it; going past the last one sends nothing more.
    tracker.Increase(0.0499);
    // 0.3501 + 0.0499 brings the total to about 0.4, which must not count as passing the 0.4
    // threshold.
    EXPECT_EQ(tracker.actualFloor, 3);
    tracker.Increase(5.0);
    EXPECT_EQ(tracker.actualFloor, 7);
    EXPECT_EQ(ThresholdEventsSent(launch).back(), "ad_revenue_over_2");
    // The jump to about 5.4 passes the four thresholds left, which with the two sent earlier makes
    // six. The further 1.0 has no threshold left to pass, yet it still has to reach the stored
    // total: 0.35 + 0.0001 + 0.0499 + 5 + 1 = 6.4.
    EXPECT_EQ(ThresholdEventsSent(launch).size(), 6u);
    tracker.Increase(1.0);
    EXPECT_EQ(ThresholdEventsSent(launch).size(), 6u);
    EXPECT_NEAR(StoredRevenue(), 6.4, 1e-9);
}

TEST_F(AdImpressionTrackerTest, StoredTotalsLoadInAnyNumberStyleAndJunkCountsAsZero) {
    struct Case {
        const char* stored;
        double loaded;
    };
    const Case cases[] = {{"0.35", 0.35}, {"1e-3", 0.001}, {" 2.5 ", 2.5}, {"+4", 4.0},
                          {"abc", 0.0},   {"0,35", 0.0},   {"nan", 0.0},   {"", 0.0}};
    for (const auto& c : cases) {
        platform::test::TempDir caseDir;
        KitLaunch launch(caseDir.path());
        platform::Prefs::SetString(AdImpressionTracker::LifetimeRevenueKey, c.stored);
        AdImpressionTracker& tracker = NewTracker();
        // A value no case expects, so the check after Load fails if Load leaves the field alone
        // instead of setting it to zero for junk.
        tracker.lifetimeRevenue = 99;
        tracker.Load();
        EXPECT_DOUBLE_EQ(tracker.lifetimeRevenue, c.loaded) << "'" << c.stored << "'";
        tracker.Increase(0.01);
        EXPECT_NEAR(StoredRevenue(), c.loaded + 0.01, 1e-12) << "'" << c.stored << "' is overwritten";
    }
}

TEST_F(AdImpressionTrackerTest, ImpossibleRevenueLeavesTheTotalAlone) {
    KitLaunch launch(dir.path());
    AdImpressionTracker& tracker = NewTracker();
    tracker.Load();
    tracker.Increase(0.2);
    // A negative, a NaN and an infinite amount are each ignored, both in memory and in the stored
    // text. One NaN let through would make every later sum NaN.
    for (double bad : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        tracker.Increase(bad);
    EXPECT_DOUBLE_EQ(tracker.lifetimeRevenue, 0.2);
    EXPECT_DOUBLE_EQ(StoredRevenue(), 0.2);
}

// The decimal point becomes an underscore and a whole number has no fraction part, so 0.5 gives
// 0_5 and 1.0 gives 1. The once-only keys are built from these names, so changing the format would
// let events already sent go out again.
TEST_F(AdImpressionTrackerTest, ThresholdEventNamesUseInvariantTextWithUnderscores) {
    const std::pair<double, const char*> names[] = {{0.1, "ad_revenue_over_0_1"},
                                                    {0.5, "ad_revenue_over_0_5"},
                                                    {1.0, "ad_revenue_over_1"},
                                                    {2.0, "ad_revenue_over_2"}};
    for (const auto& [floor, name] : names) EXPECT_EQ(AdImpressionTracker::ThresholdEventName(floor), name);
}

}  // namespace
}  // namespace Halvane::HyperCasual::test
