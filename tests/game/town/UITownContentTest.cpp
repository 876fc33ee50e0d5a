// A town screen row: what it shows against the balance and the level, its four-step bar and page colours, a
// purchase for coins, a level after a rewarded video (and nothing after a skipped or failed one), and two
// contents of one name sharing their level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/SDKWrapper.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/UpgradeContentScriptable.h"
#include "game/foundation/UpgradeManager.h"
#include "game/town/UITownContent.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/game/economy/ScriptedAds.h"

using namespace dunmere;
using platform::GameObject;

namespace {

// Two colours are the fewest that show both the change to a new page and the return to the first
// colour.
const platform::Color kTownRowGreen{0.2f, 0.8f, 0.3f, 1};
const platform::Color kTownRowBlue{0.1f, 0.4f, 0.9f, 1};

// Sets up one upgrade content and a scripted ad backend whose outcome each test decides. Rows are
// made by MakeRow, so a test can bind several, or bind one to a content of its own.
class UITownContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Debug::SetPrintToStderr(false);
        // Shared between the wrapper and the fixture, so a test can end a video that a row has
        // started.
        ads = std::make_shared<economytest::ScriptedAds>();
        SDKWrapper::SetBackend(ads);
        colors.ProgressColorPerPage = {kTownRowGreen, kTownRowBlue};
        speed.ContentName = "Test Speed";
        speed.Type = UpgradeContentType::PlayerSpeed;
        // The value grows as 10 x 1.1^level and the price as 100 x 1.5^level; the texts and
        // balances expected in the tests follow from these numbers.
        speed.DefaultValue = 10;
        speed.ValueMultiplier = 1.1f;
        speed.ValueSign = "m/s";
        speed.DefaultUpgradeAmount = 100;
        speed.UpgradeMultiplier = 1.5f;
        auto& manager = GameObject::Create("UpgradeManager").AddComponent<UpgradeManager>();
        manager.UpgradeContentScriptableList = {&speed};
        manager.UpgradeBarColors = &colors;
    }

    // A row with every text, button and image of the shipped row, bound to `content`.
    UITownContent& MakeRow(ContentScriptableBase& content, const std::string& name = "Row") {
        GameObject& go = GameObject::Create(name);
        auto& row = go.AddComponent<UITownContent>();
        // Loops over pointers to the row's members, so each text gets its own child object even
        // though all children share one name.
        for (auto* text : {&row.nameText, &row.levelText, &row.upgradeText, &row.upgradeDisableText,
                           &row.rewardUpgradeText, &row.upgradeAmountText, &row.upgradeAmountTextDisableImage})
            *text = &GameObject::Create("Text", &go.transform()).AddComponent<platform::Text>();
        row.upgradeButton = &GameObject::Create("Buy", &go.transform()).AddComponent<platform::Button>();
        row.rewardButton = &GameObject::Create("Reward", &go.transform()).AddComponent<platform::Button>();
        for (auto* image : {&row.iconImage, &row.upgradeDisableImage, &row.barFill, &row.maxImage})
            *image = &GameObject::Create("Image", &go.transform()).AddComponent<platform::Image>();
        // Comes last because it fills in the texts, buttons and images assigned above.
        row.Initialize(&content, TownType::Upgrade);
        return row;
    }
    // Reads the object's own flag, so a hidden parent would not be noticed.
    static bool Shown(const platform::Component* c) { return c->gameObject().activeSelf(); }

    platform::EngineContext ctx;
    std::shared_ptr<economytest::ScriptedAds> ads;
    UIContentProgressColors colors;
    UpgradeContentScriptable speed;
};

TEST_F(UITownContentTest, RowShowsLevelValuePriceAndWhetherItIsAffordable) {
    struct Case {
        int level, balance;
        bool buyShown;
        const char *action, *levelText, *price;
    };
    // Values are rounded up: level 2 is 10 x 1.21 = 12.1 and shows 13. The price at level 3 is
    // 337.5 and shows 338, while the one at level 12, about 12975, is shortened to 12.9K without
    // rounding up.
    const Case cases[] = {
        {0, 100, true, "UNLOCK", "Level 0 / 10 m/s", "100"},  // a balance exactly at the price can buy
        {0, 99, false, "UNLOCK", "Level 0 / 10 m/s", "100"},     {1, 150, true, "UPGRADE", "Level 1 / 11 m/s", "150"},
        {2, 0, false, "UPGRADE", "Level 2 / 13 m/s", "225"},     {3, 5000, true, "UPGRADE", "Level 3 / 14 m/s", "338"},
        {12, 0, false, "UPGRADE", "Level 12 / 32 m/s", "12.9K"},
    };
    UITownContent& row = MakeRow(speed);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", balance " << c.balance);
        speed.SetLevel(c.level);
        DataManager::SetCurrency(c.balance);  // the balance event refreshes the row
        EXPECT_EQ(row.nameText->text(), "Test Speed");
        EXPECT_EQ(row.levelText->text(), c.levelText);
        EXPECT_EQ(row.upgradeText->text(), c.action);
        EXPECT_EQ(row.rewardUpgradeText->text(), c.action);
        EXPECT_EQ(row.upgradeDisableText->text(), c.action);
        EXPECT_EQ(Shown(row.upgradeButton.get()), c.buyShown);
        // The buy button and its disabled image are alternatives, so exactly one of them is
        // visible in each case.
        EXPECT_EQ(Shown(row.upgradeDisableImage.get()), !c.buyShown);
        EXPECT_EQ(row.upgradeAmountText->text(), c.price);
        EXPECT_EQ(row.upgradeAmountTextDisableImage->text(), c.price);
        EXPECT_FALSE(Shown(row.maxImage.get()));
    }
}

TEST_F(UITownContentTest, BarFillsFourStepsPerPageAndColoursCycleByPage) {
    struct Case {
        int level, steps, page;
        float fill;
        platform::Color color;
    };
    // A full page stays full until the next level: level 4 is four steps on page 0, and level 5 is
    // one step on page 1. Level 0 has no steps at all and still belongs to page 0.
    const Case cases[] = {
        {0, 0, 0, 0.0f, kTownRowGreen},  {1, 1, 0, 0.25f, kTownRowGreen}, {3, 3, 0, 0.75f, kTownRowGreen},
        {4, 4, 0, 1.0f, kTownRowGreen},  {5, 1, 1, 0.25f, kTownRowBlue},  {8, 4, 1, 1.0f, kTownRowBlue},
        {9, 1, 2, 0.25f, kTownRowGreen},  // two colours: the third page takes the first again
    };
    UITownContent& row = MakeRow(speed);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        // These two are static and are checked first, so a failure shows whether the arithmetic or
        // the drawing is wrong.
        EXPECT_EQ(UITownContent::ProgressSteps(c.level), c.steps);
        EXPECT_EQ(UITownContent::ProgressPage(c.level), c.page);
        speed.SetLevel(c.level);
        row.SetUI();
        ctx.RunSeconds(0.3f);  // past the 0.25 s fill tween
        EXPECT_NEAR(row.barFill->fillAmount(), c.fill, 1e-4f);
        EXPECT_EQ(row.barFill->color(), c.color);
    }
}

TEST_F(UITownContentTest, BarTweensWithAnExponentialEaseIn) {
    UITownContent& row = MakeRow(speed);
    // Lets the tween begun by the row's setup finish, so the next one starts from an empty bar.
    ctx.RunSeconds(0.3f);
    ASSERT_NEAR(row.barFill->fillAmount(), 0.0f, 1e-4f);
    // Level 4 fills the page, which makes the target 1 and the fill amount equal to the eased
    // progress.
    speed.SetLevel(4);
    row.SetProgressBar();
    // An exponential ease-in is at about 2^-5 = 0.03 after half its time, where a linear tween
    // would be at 0.5; the bounds 0 and 0.1 tell the two apart.
    ctx.RunSeconds(0.125f);  // half-way in time, an exponential ease-in has barely moved
    EXPECT_GT(row.barFill->fillAmount(), 0.0f);
    EXPECT_LT(row.barFill->fillAmount(), 0.1f);
    speed.SetLevel(1);
    row.SetProgressBar();  // the running tween is replaced, not raced
    // Long enough for both tweens to end. Had the first kept running towards 1, the bar could miss
    // the 0.25 of level 1.
    ctx.RunSeconds(0.3f);
    EXPECT_NEAR(row.barFill->fillAmount(), 0.25f, 1e-4f);
}

TEST_F(UITownContentTest, BuyingALevelRaisesItAndPaysThePrice) {
    // Pays for exactly two levels, 100 and then 150, and leaves 10, too little for the third at
    // 225.
    DataManager::SetCurrency(260);
    UITownContent& row = MakeRow(speed);
    ASSERT_TRUE(row.upgradeButton->Click());
    EXPECT_EQ(speed.Level(), 1);
    EXPECT_EQ(DataManager::Currency(), 160);
    EXPECT_EQ(row.levelText->text(), "Level 1 / 11 m/s");
    ASSERT_TRUE(row.upgradeButton->Click());  // 150 of 160
    EXPECT_EQ(speed.Level(), 2);
    EXPECT_EQ(DataManager::Currency(), 10);
    EXPECT_FALSE(Shown(row.upgradeButton.get()));  // 225 is out of reach: the button is hidden, not clickable
    EXPECT_FALSE(row.upgradeButton->Click());
    // A tap reaching the row without the coins buys nothing.
    row.OnButtonTap(false);
    EXPECT_EQ(speed.Level(), 2);
    EXPECT_EQ(DataManager::Currency(), 10);
}

TEST_F(UITownContentTest, RewardedVideoGrantsALevelOnlyWhenWatched) {
    // Less than the price of 100, so a level gained here cannot have been bought.
    DataManager::SetCurrency(40);
    UITownContent& row = MakeRow(speed);
    ASSERT_TRUE(row.rewardButton->Click());
    // The click asks for one video and grants nothing yet; the level depends on how that video
    // ends.
    ASSERT_EQ(ads->placements, std::vector<std::string>{"ui_content_rewarded"});
    ads->Skip();
    EXPECT_EQ(speed.Level(), 0);
    // Starts the next video as the button would. A skipped or failed one must not prevent another
    // attempt.
    row.OnButtonTap(true);
    ads->Fail();
    EXPECT_EQ(speed.Level(), 0);
    row.OnButtonTap(true);
    ads->Finish();
    EXPECT_EQ(speed.Level(), 1);
    // The level was paid for by watching, so the balance is unchanged.
    EXPECT_EQ(DataManager::Currency(), 40);
    EXPECT_EQ(row.levelText->text(), "Level 1 / 11 m/s");
    EXPECT_EQ(row.upgradeText->text(), "UPGRADE");
    // A video that ends after its row is gone grants nothing and touches nothing.
    row.OnButtonTap(true);
    // Destroys the row while its video is still running, so the callback arrives after its owner
    // has gone. The row reference must not be used from here on.
    platform::DestroyImmediate(&row.gameObject());
    ads->Finish();
    EXPECT_EQ(speed.Level(), 1);
}

TEST_F(UITownContentTest, ContentsOfOneNameShareTheirLevelAndEveryRowRefreshes) {
    // A local that lives only as long as this test. The row bound to it is destroyed further down,
    // before the test returns.
    UpgradeContentScriptable twin;  // same ContentName, so the same stored level
    twin.ContentName = speed.ContentName;
    twin.ValueSign = speed.ValueSign;
    // A different base value shows that only the level is shared: at level 1 this content is worth
    // 55, the other one 11.
    twin.DefaultValue = 50;
    twin.ValueMultiplier = 1.1f;
    twin.DefaultUpgradeAmount = 100;
    twin.UpgradeMultiplier = 1.5f;
    DataManager::SetCurrency(1000);
    UITownContent& first = MakeRow(speed, "First");
    UITownContent& second = MakeRow(twin, "Second");
    // Counted with both rows alive, as the baseline for the check after one is destroyed.
    const std::size_t listeners = DataManager::OnCurrencyUpdate.ListenerCount();
    // Buying through the first row also changes the balance, and that event makes the second row
    // redraw with the new shared level.
    ASSERT_TRUE(first.upgradeButton->Click());
    EXPECT_EQ(twin.Level(), 1);
    EXPECT_EQ(second.levelText->text(), "Level 1 / 55 m/s");
    EXPECT_EQ(second.upgradeAmountText->text(), "150");
    platform::DestroyImmediate(&second.gameObject());
    // A destroyed row must drop its listener, or the next balance change would call into an object
    // that no longer exists.
    EXPECT_EQ(DataManager::OnCurrencyUpdate.ListenerCount(), listeners - 1);
    // The remaining row still has to react: 5 coins do not cover the 150 for level 2, so its buy
    // button disappears.
    DataManager::SetCurrency(5);
    EXPECT_FALSE(Shown(first.upgradeButton.get()));
}

}  // namespace
