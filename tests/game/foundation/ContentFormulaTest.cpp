/*
 * Checks how a stored level becomes an upgrade's value and price, and how a manager finds that
 * value by type. SetLevel writes the level to the preferences under a key built from the content's
 * name, and the value and price are then computed from it, so contents with equal names see one
 * level. The manager test reads the same values through a list of contents.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/foundation/ContentScriptableBase.h"
#include "game/foundation/UpgradeContentScriptable.h"
#include "game/foundation/UpgradeManager.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"

using namespace dunmere;
using platform::Prefs;

namespace {

class ContentFormulaTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Debug::SetPrintToStderr(false); }
    platform::EngineContext ctx;
};

TEST_F(ContentFormulaTest, ValueAndPriceFollowTheLevel) {
    struct Case {
        float defaultValue, valueMultiplier;
        int defaultUpgrade;
        float upgradeMultiplier;
        int level, value, price;
    };
    // Both results are base x multiplier^level, raised to a whole number: at level 3 the value 10
    // x 1.1^3 = 13.31 gives 14, and at level 4 the price 40 x 2^4 gives 640.
    const Case cases[] = {
        {10, 1.1f, 100, 1.5f, 0, 10, 100},
        {10, 1.1f, 100, 1.5f, 1, 11, 150},  // 10 x 1.1 is 11 in single precision, not 11.000001
        {10, 1.1f, 100, 1.5f, 2, 13, 225},  // 12.1 is raised to 13
        {10, 1.1f, 100, 1.5f, 3, 14, 338},  // 337.5 is raised to 338
        {2.5f, 1, 40, 2, 0, 3, 40},         // level 0: ceil of the default value
        {2.5f, 1, 40, 2, 4, 3, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // A new object for each row, but all use the name Speed, so SetLevel has to replace the
        // level the previous row stored.
        ContentScriptableBase content;
        content.ContentName = "Speed";
        content.DefaultValue = c.defaultValue;
        content.ValueMultiplier = c.valueMultiplier;
        content.DefaultUpgradeAmount = c.defaultUpgrade;
        content.UpgradeMultiplier = c.upgradeMultiplier;
        content.SetLevel(c.level);
        // The fallback of -1 tells a missing key from a stored level 0.
        EXPECT_EQ(Prefs::GetInt("levelKeySpeed", -1), c.level);
        EXPECT_EQ(content.GetValueAmount(), c.value);
        EXPECT_EQ(content.GetUpgradeAmount(), c.price);
    }
}

TEST_F(ContentFormulaTest, LevelIsStoredPerNameAndSharedByEqualNames) {
    ContentScriptableBase a, b, c;
    a.ContentName = b.ContentName = "Mug";
    c.ContentName = "Hat";
    EXPECT_EQ(a.Level(), 0);
    a.SetLevel(3);
    EXPECT_EQ(b.Level(), 3);
    EXPECT_EQ(c.Level(), 0);
}

TEST_F(ContentFormulaTest, HugeAmountsSaturateInsteadOfTurningNegative) {
    // 100 x 1.5^80 is about 1.2e16, far beyond int, so it stops at the maximum; 100 x 1.5^40 is
    // about 1.1e9 and still fits.
    EXPECT_EQ(ContentScriptableBase::GeometricAmount(100, 1.5f, 80), std::numeric_limits<int>::max());
    EXPECT_GT(ContentScriptableBase::GeometricAmount(100, 1.5f, 40), 0);
}

TEST_F(ContentFormulaTest, UpgradeManagerAnswersByType) {
    UpgradeContentScriptable income, speed, range, speed2;
    income.ContentName = "Income";
    income.Type = UpgradeContentType::ArtifactIncome;
    income.DefaultValue = 10;
    speed.ContentName = "Speed";
    speed.Type = UpgradeContentType::PlayerSpeed;
    speed.DefaultValue = 5;
    speed.ValueMultiplier = 2;
    speed2.ContentName = "Speed2";
    speed2.Type = UpgradeContentType::PlayerSpeed;
    speed2.DefaultValue = 99;
    range.ContentName = "Range";
    range.Type = UpgradeContentType::TNTExplosionRange;
    range.DefaultValue = 3;

    auto& manager = platform::GameObject::Create("UpgradeManager").AddComponent<UpgradeManager>();
    manager.UpgradeContentScriptableList = {&income, &speed, &speed2};
    // At level 2 this gives 5 x 2^2 = 20, while speed2, of the same type but later in the list,
    // would give 99.
    speed.SetLevel(2);
    EXPECT_EQ(manager.GetValue(UpgradeContentType::ArtifactIncome), 10);
    EXPECT_EQ(manager.GetValue(UpgradeContentType::PlayerSpeed), 20);  // the first of its type wins
    platform::LogCapture log;
    // The range content exists but is not in the list yet, so the lookup logs an error and returns
    // 0. Once appended it is found, as the list is searched at the time of the call.
    EXPECT_EQ(manager.GetValue(UpgradeContentType::TNTExplosionRange), 0);
    EXPECT_TRUE(log.Contains(platform::LogType::Error, "no upgrade content"));
    manager.UpgradeContentScriptableList.push_back(&range);
    EXPECT_EQ(manager.GetValue(UpgradeContentType::TNTExplosionRange), 3);
}

}  // namespace
