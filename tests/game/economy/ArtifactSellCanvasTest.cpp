// The store's sell screen and the play screen's counters: a plain and a doubled sale, the roll of the stored
// values over 0.7 s, what a skipped or failed video leaves, the screen with nothing to sell, and the shipped
// store's entry and backpack.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/ads/SDKWrapper.h"
#include "game/artifacts/Backpack.h"
#include "game/economy/ArtifactSellCanvas.h"
#include "game/economy/CoinThrower.h"
#include "game/economy/UIArtifactAmountText.h"
#include "game/economy/UICoinAmountText.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/UpgradeContentScriptable.h"
#include "game/foundation/UpgradeManager.h"
#include "game/town/StoreInteract.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "tests/game/economy/ScriptedAds.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using platform::GameObject;

namespace {

// Assembles the sell screen and two counters from bare components instead of loading a scene.
// Seven artifacts at 12 coins each make a sale of 84 on top of a balance of 1000, and the expected
// numbers in the tests below start from these values.
class ArtifactSellCanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Debug::SetPrintToStderr(false);
        ads = std::make_shared<economytest::ScriptedAds>();
        SDKWrapper::SetBackend(ads);
        income.ContentName = "Artifact Income";
        income.Type = UpgradeContentType::ArtifactIncome;
        income.DefaultValue = 12;
        // A multiplier of 1 keeps the income at 12 whatever level is stored.
        income.ValueMultiplier = 1;
        // The balances are written before the screen and the counters exist, so these start up
        // with them instead of waiting for a change.
        DataManager::SetCurrency(1000);
        DataManager::SetArtifactAmount(7);

        GameObject::Create("UpgradeManager").AddComponent<UpgradeManager>().UpgradeContentScriptableList = {&income};
        GameObject& screen = GameObject::Create("SellCanvas");
        canvas = &screen.AddComponent<ArtifactSellCanvas>();
        canvas->artifactAmounText = &Child(screen, "Artifacts").AddComponent<platform::Text>();
        canvas->coinAmountText = &Child(screen, "Coins").AddComponent<platform::Text>();
        canvas->sellButton = &Child(screen, "Sell").AddComponent<platform::Button>();
        canvas->sellRewardButton = &Child(screen, "SellDouble").AddComponent<platform::Button>();
        canvas->exitButton = &Child(screen, "Exit").AddComponent<platform::Button>();
        canvas->soldImage = &Child(screen, "Sold");
        // Attached before the first frame, because the screen hands over its buttons while it
        // starts and a later handler would miss them.
        tutorial = canvas->OnSendTutorialButtons.Add([this](const UITownBase::ButtonList& buttons, TownType type) {
            handed = buttons;
            handedType = type;
        });

        GameObject& coinCounter = GameObject::Create("CoinCounter");
        coinText = &coinCounter.AddComponent<platform::Text>();
        coinCounter.AddComponent<UICoinAmountText>();
        GameObject& artifactCounter = GameObject::Create("ArtifactCounter");
        artifactText = &artifactCounter.AddComponent<platform::Text>();
        artifactCounter.AddComponent<UIArtifactAmountText>();
        // The objects made above start in this frame, so a test body finds the screen and the
        // counters already filled in.
        ctx.RunFrame();
    }

    static GameObject& Child(GameObject& parent, const char* name) {
        return GameObject::Create(name, &parent.transform());
    }
    // True only when both buttons are active, so a false result says that at least one is hidden
    // and not that both are.
    bool ButtonsShown() const {
        return canvas->sellButton->gameObject().activeSelf() && canvas->sellRewardButton->gameObject().activeSelf();
    }
    // As with ButtonsShown, one blocked button is enough to make this false. The plain sale
    // therefore checks the two buttons one by one.
    bool ButtonsInteractable() const {
        return canvas->sellButton->interactable() && canvas->sellRewardButton->interactable();
    }
    // Every balance the store was given while `frames` frames ran.
    std::vector<int> RecordCurrency(int frames) {
        std::vector<int> seen;
        // The handler writes to the local list, so its subscription is local too and must not
        // outlast the call. An empty result means that no balance change was announced during
        // those frames.
        platform::Subscription s = DataManager::OnCurrencyUpdate.Add([&] { seen.push_back(DataManager::Currency()); });
        ctx.RunFrames(frames);
        return seen;
    }

    platform::EngineContext ctx;
    std::shared_ptr<economytest::ScriptedAds> ads;
    UpgradeContentScriptable income;
    ArtifactSellCanvas* canvas = nullptr;
    platform::Text* coinText = nullptr;
    platform::Text* artifactText = nullptr;
    platform::Subscription tutorial;
    UITownBase::ButtonList handed;
    // Starts with a value other than Store, so the later check proves that the event really
    // delivered its type.
    TownType handedType = TownType::Upgrade;
};

TEST_F(ArtifactSellCanvasTest, ShowsTheCarriedCountAndItsPayAndHandsItsButtonsToTheWalkthrough) {
    EXPECT_EQ(canvas->artifactAmounText->text(), "7");
    // 7 artifacts x 12 coins = 84.
    EXPECT_EQ(canvas->coinAmountText->text(), "84");
    EXPECT_TRUE(ButtonsShown());
    EXPECT_TRUE(ButtonsInteractable());
    EXPECT_FALSE(canvas->soldImage->activeSelf());
    EXPECT_EQ(coinText->text(), "1.0K");
    EXPECT_EQ(artifactText->text(), "7");
    ASSERT_EQ(handed.size(), 2u);
    // The walkthrough gets the plain sell button and the exit. The button for the doubled sale is
    // not handed over.
    EXPECT_EQ(handed[0].get(), canvas->sellButton.get());
    EXPECT_EQ(handed[1].get(), canvas->exitButton.get());
    EXPECT_EQ(handedType, TownType::Store);

    // The artifact counter is plain digits, the coin counter and the screen the short form.
    DataManager::SetArtifactAmount(1234);
    // No frame runs between these writes and the checks, so the texts must follow the change
    // events at once. The pay shown is 1234 x 12 = 14808, in short form 14.8K.
    DataManager::SetCurrency(1234567);
    EXPECT_EQ(artifactText->text(), "1234");
    EXPECT_EQ(canvas->artifactAmounText->text(), "1.2K");
    EXPECT_EQ(canvas->coinAmountText->text(), "14.8K");
    EXPECT_EQ(coinText->text(), "1.2M");
}

TEST_F(ArtifactSellCanvasTest, APlainSaleIsStoredAtOnceAndRollsTheCountersOverSevenTenthsOfASecond) {
    ASSERT_TRUE(canvas->sellButton->Click());
    EXPECT_FALSE(canvas->sellButton->interactable());
    EXPECT_FALSE(canvas->sellRewardButton->interactable());

    // Stored at once, in one commit, before anything rolls.
    EXPECT_EQ(DataManager::Currency(), 1084);
    EXPECT_EQ(DataManager::ArtifactAmount(), 0);
    // Half-way: the canvas's counts are between their ends, and the screen cannot start a second sale.
    const std::vector<int> firstHalf = RecordCurrency(21);
    EXPECT_NE(canvas->artifactAmounText->text(), "7");
    EXPECT_NE(canvas->artifactAmounText->text(), "0");
    // During the roll the buttons stay visible and are only blocked. They disappear when it ends.
    EXPECT_TRUE(ButtonsShown());
    EXPECT_FALSE(canvas->sellButton->Click());
    // This call goes past the blocked button, so the screen itself has to refuse a sale while one
    // is running. If it did not, a video request or a second payment would show in the checks
    // below.
    canvas->SellArtifacts(true);

    // Another 30 frames bring the total to 0.85 s, safely past the end of the roll.
    const std::vector<int> secondHalf = RecordCurrency(30);
    EXPECT_EQ(DataManager::Currency(), 1084);
    EXPECT_EQ(DataManager::ArtifactAmount(), 0);
    EXPECT_TRUE(firstHalf.empty() && secondHalf.empty());  // nothing written during the roll

    EXPECT_FALSE(ButtonsShown());
    EXPECT_TRUE(canvas->soldImage->activeSelf());
    EXPECT_EQ(canvas->artifactAmounText->text(), "0");
    EXPECT_EQ(canvas->coinAmountText->text(), "0");
    EXPECT_EQ(artifactText->text(), "0");
    // 1000 and 1084 have the same short form, so this text reads the same before and after the
    // sale.
    EXPECT_EQ(coinText->text(), "1.0K");
    EXPECT_FALSE(canvas->IsSelling());
    EXPECT_TRUE(ads->placements.empty());
}

// The order differs from a plain sale: the click only requests the video, and the store changes
// once the video has finished. The pay is then 2 x 84, which gives 1168.
TEST_F(ArtifactSellCanvasTest, AWatchedVideoPaysDouble) {
    ASSERT_TRUE(canvas->sellRewardButton->Click());
    ASSERT_EQ(ads->placements, std::vector<std::string>{"rewarded_sell_canvas"});
    ctx.RunFrames(60);  // the video is up: nothing is paid yet
    EXPECT_EQ(DataManager::Currency(), 1000);
    EXPECT_EQ(DataManager::ArtifactAmount(), 7);

    ads->Finish();
    // Slightly longer than the roll, so the closing state with the sold image is reached.
    ctx.RunSeconds(0.8f);
    EXPECT_EQ(DataManager::Currency(), 1168);
    EXPECT_EQ(DataManager::ArtifactAmount(), 0);
    EXPECT_TRUE(canvas->soldImage->activeSelf());
}

TEST_F(ArtifactSellCanvasTest, ASkippedOrFailedVideoPaysNothingAndLeavesTheButtons) {
    for (const bool skip : {true, false}) {
        // On the second pass this click also shows that the skipped video gave the buttons back.
        ASSERT_TRUE(canvas->sellRewardButton->Click());
        skip ? ads->Skip() : ads->Fail();
        // Waits longer than a whole roll, so a payment that came late would be noticed too.
        ctx.RunSeconds(0.8f);
        EXPECT_EQ(DataManager::Currency(), 1000);
        EXPECT_EQ(DataManager::ArtifactAmount(), 7);
        EXPECT_TRUE(ButtonsShown());
        EXPECT_TRUE(ButtonsInteractable());
    }
    // Without any advertisement system the request fails at once, with the same result.
    SDKWrapper::SetBackend(nullptr);
    ASSERT_TRUE(canvas->sellRewardButton->Click());
    ctx.RunSeconds(0.8f);
    EXPECT_EQ(DataManager::Currency(), 1000);
}

TEST_F(ArtifactSellCanvasTest, CoinsEarnedDuringTheRollAreKept) {
    ASSERT_TRUE(canvas->sellButton->Click());
    ctx.RunFrames(10);
    // Ten frames are about 0.17 s, well inside the roll. The 84 is already in the balance, so the
    // sum is 1000 + 84 + 50 = 1134, and a roll that wrote its own end value would lose the 50.
    DataManager::SetCurrency(DataManager::Currency() + 50);  // a tourist's coin lands
    ctx.RunSeconds(0.8f);
    EXPECT_EQ(DataManager::Currency(), 1134);
}

TEST_F(ArtifactSellCanvasTest, ThePayStopsAtTheLargestBalance) {
    // Only 47 below the largest int. Adding 84 would overflow, so the balance stops at 2147483647
    // and the other 37 coins are lost, while the artifacts are still taken.
    DataManager::SetCurrency(2147483600);
    ASSERT_TRUE(canvas->sellButton->Click());
    ctx.RunSeconds(0.8f);
    EXPECT_EQ(DataManager::Currency(), 2147483647);
    EXPECT_EQ(DataManager::ArtifactAmount(), 0);
}

TEST_F(ArtifactSellCanvasTest, WithNothingCarriedOnlyTheSoldImageShows) {
    // The screen reacts to the change event, so the buttons are gone without running a frame.
    DataManager::SetArtifactAmount(0);
    EXPECT_FALSE(ButtonsShown());
    EXPECT_TRUE(canvas->soldImage->activeSelf());
    // Called directly because the buttons are hidden. With nothing carried the call must leave the
    // balance alone.
    canvas->SellArtifacts(false);
    ctx.RunSeconds(0.8f);
    EXPECT_EQ(DataManager::Currency(), 1000);
}

TEST_F(ArtifactSellCanvasTest, TheExitButtonClosesTheScreen) {
    ASSERT_TRUE(canvas->exitButton->Click());
    EXPECT_FALSE(canvas->gameObject().activeSelf());
}

}  // namespace

namespace {

// The store of the shipped scene: its entry opens the screen, and a sale empties the player's backpack; the
// player carries its coins.
TEST(StoreSaleTest, TheStoresEntryOpensTheScreenAndASaleEmptiesTheBackpack) {
    platform::EngineContext ctx;
    digtest::PlayedScene scene{ctx};
    // The building, the balances and the bag's fill are stored before the scene loads, because its
    // objects pick them up as they start.
    platform::Prefs::SetInt("unlockBuildingKey100", 1);  // the store is built
    DataManager::SetArtifactAmount(7);
    DataManager::SetCurrency(1000);
    Backpack::SetBlendWeight(46.5f);
    scene.Load();
    ctx.RunFrame();

    GameObject* store = GameObject::Find("World/Town/Store");
    ASSERT_NE(store, nullptr);
    auto* entry = store->GetComponentInChildren<StoreInteract>();
    ASSERT_NE(entry, nullptr);
    // The search passes true to include inactive objects, since the screen is hidden until the
    // player enters the store.
    ArtifactSellCanvas* screen = store->GetComponentInChildren<ArtifactSellCanvas>(true);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->gameObject().activeSelf());
    // The player carries its pool of coins to throw, made from the registered coin.
    auto* thrower = scene.player().GetComponent<CoinThrower>();
    ASSERT_NE(thrower, nullptr);
    EXPECT_EQ(thrower->coinPool.QueuedCount(), 20u);
    EXPECT_FLOAT_EQ(thrower->defaultCoinScale.y, 0.05f);
    ASSERT_TRUE(thrower->CoinSpawnPoint);
    // As a child of the player, the spawn point moves along with it.
    EXPECT_EQ(thrower->CoinSpawnPoint->parent(), &scene.player().transform());

    Backpack* bag = scene.player().GetComponentInChildren<Backpack>(true);
    ASSERT_NE(bag, nullptr);
    // The bag's mesh takes its fill from the stored weight when the scene starts.
    EXPECT_NEAR(bag->skinnedMesh->GetBlendShapeWeight(0), 46.5f, 1e-3f);

    // Calls the entry directly, so the test does not have to walk the player there and wait.
    entry->PlayerInTown(true);  // the radial bar filled
    ctx.RunFrame();
    EXPECT_TRUE(screen->gameObject().activeSelf());
    EXPECT_TRUE(scene.player().isMovementDisable);
    EXPECT_EQ(screen->coinAmountText->text(), "70");  // 7 at the shipped income of 10

    ASSERT_TRUE(screen->sellButton->Click());
    // Half of the 0.7 s roll: the bag is shrinking but not yet flat.
    ctx.RunSeconds(0.35f);
    EXPECT_GT(bag->skinnedMesh->GetBlendShapeWeight(0), 0);
    EXPECT_NEAR(Backpack::BlendWeight(), 46.5f, 1e-3f);  // stored empty only once flat
    // Together with the wait above this makes 0.8 s, past the end of the roll.
    ctx.RunSeconds(0.45f);
    EXPECT_EQ(DataManager::Currency(), 1070);
    EXPECT_EQ(DataManager::ArtifactAmount(), 0);
    EXPECT_NEAR(bag->skinnedMesh->GetBlendShapeWeight(0), 0, 1e-4f);
    EXPECT_EQ(Backpack::BlendWeight(), 0);
    // The objects shown in the bag shrink to nothing along with the mesh.
    for (const auto& item : bag->InBagObjArr) EXPECT_NEAR(item->localScale().magnitude(), 0, 1e-4f);

    ASSERT_TRUE(screen->exitButton->Click());
    EXPECT_FALSE(screen->gameObject().activeSelf());
    // Opening the screen locked the player, so closing it has to release the lock or the player
    // could not walk away.
    EXPECT_FALSE(scene.player().isMovementDisable);
}

}  // namespace
