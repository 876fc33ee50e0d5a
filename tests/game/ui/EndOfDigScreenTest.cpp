// The end-of-dig screen on the shipped scene: what it shows for the finished site, the delayed plain choice, the
// two rewards with the balance counting up under a stream of coins, the advertisements around them (a skipped or
// failed rewarded view keeps the screen, a failed interstitial still closes it), one payment per showing, the
// coins' alternating arcs, and the whole way from digging a site out to walking away from it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "game/digging/DigAreaManager.h"
#include "game/economy/LargeIntToString.h"
#include "game/foundation/DataManager.h"
#include "game/player/PlayerTool.h"
#include "game/ui/UIFlyingCoin.h"
#include "platform/core/Time.h"
#include "platform/input/Haptics.h"
#include "platform/ui/EventSystem.h"
#include "tests/game/ui/EndOfDigScene.h"

using namespace dunmere;
using digtest::PlayedScene;
using platform::Vector3;
using uitest::EndOfDigScene;

namespace {

int MediumHaptics() { return platform::Haptics::Count(platform::HapticType::MediumImpact); }

class EndOfDigScreenTest : public ::testing::Test {
protected:
    // A loaded scene whose first site pays `reward` and has just been dug out with `balance` coins in hand.
    void FinishSite(int balance, int reward) {
        world.Load(balance);
        world.record().IncomeCurrency = reward;
        world.Enter();
        world.DigOut();
        finishedAt = platform::Time::time();
    }
    // Runs until `seconds` after the site was finished.
    void RunUntil(double seconds) {
        while (platform::Time::time() < finishedAt + seconds) ctx.RunFrame();
    }
    bool Press(const std::string& button) {
        world.scene.driver->Press(button);
        ctx.RunFrame();
        return true;
    }
    bool PlayerIsOut() {
        PlayerMovement& player = world.scene.player();
        const Vector3 back = PlayedScene::Entry(EndOfDigScene::kSite)->TPReturnPoint->position();
        const Vector3 at = player.transform().position();
        return player.toolType == PlayerToolType::None && !player.isMovementDisable &&
               std::abs(at.x - back.x) < 1e-3f && std::abs(at.z - back.z) < 1e-3f;
    }

    platform::EngineContext ctx;
    EndOfDigScene world{ctx};
    double finishedAt = 0;
};

TEST_F(EndOfDigScreenTest, NamesTheSiteShortensItsRewardAndOffersThePlainChoiceAfterTwoSeconds) {
    FinishSite(12345, 1500);
    UIGameEnd& screen = world.screen();
    ASSERT_TRUE(screen.gameObject().activeInHierarchy());
    EXPECT_EQ(screen.earnAmount, 1500);
    EXPECT_EQ(screen.templeNameText->text(), "Old Well");
    EXPECT_EQ(screen.earnCurrencyText->text(), "1.5K");
    EXPECT_EQ(screen.rewardEarncurrencyText->text(), "4.5K");
    EXPECT_EQ(screen.currencyText->text(), "12.3K");
    EXPECT_TRUE(screen.rewardedButton->gameObject().activeInHierarchy());
    EXPECT_FALSE(screen.noThanksButton->gameObject().activeSelf());
    RunUntil(1.9);
    EXPECT_FALSE(screen.noThanksButton->gameObject().activeSelf());
    RunUntil(2.05);
    EXPECT_TRUE(screen.noThanksButton->gameObject().activeSelf());
    // Nothing is paid and nobody moves until a choice is made.
    RunUntil(6);
    EXPECT_EQ(DataManager::Currency(), 12345);
    EXPECT_TRUE(world.scene.player().isMovementDisable);
    EXPECT_TRUE(world.ads->requests.empty());
}

struct ChoiceCase {
    const char* name;
    bool rewarded;
    int balance, reward, expected;
    bool reachesTheTop = false;  // the count stops at the largest balance before its end
};

class EndOfDigChoiceTest : public EndOfDigScreenTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(EndOfDigChoiceTest, PaysItsRewardAtOnceAndCountsTheBalanceUpUnderTwentyCoins) {
    const ChoiceCase& c = GetParam();
    FinishSite(c.balance, c.reward);
    UIGameEnd& screen = world.screen();
    RunUntil(2.1);
    std::vector<int> seen;
    platform::Subscription onCurrency =
        DataManager::OnCurrencyUpdate.Add([&] { seen.push_back(DataManager::Currency()); });
    const int hapticsBefore = MediumHaptics();

    ASSERT_TRUE(Press(c.rewarded ? "RewardedButton" : "NoThanksButton"));
    if (c.rewarded) {
        ASSERT_EQ(world.ads->requests.size(), 1u);
        EXPECT_EQ(world.ads->requests[0].placement, "get_x3_rewarded");
        EXPECT_FALSE(screen.isFlowing());  // nothing until the view is complete
        ctx.RunSeconds(0.5f);
        world.ads->requests[0].finished();
    }
    const double chosen = platform::Time::time();
    EXPECT_TRUE(screen.isFlowing());
    auto runTo = [&](double t) {
        while (platform::Time::time() < chosen + t) ctx.RunFrame();
    };

    // Paid in one write as the choice is made, before a coin flies; the screen then counts up to it.
    EXPECT_EQ(DataManager::Currency(), c.expected);
    EXPECT_FALSE(UIGameEnd::PendingReward());
    runTo(0.45);
    EXPECT_EQ(screen.currencyText->text(), LargeIntToString(c.balance));
    runTo(1.0);
    const std::string midway = screen.currencyText->text();
    if (!c.reachesTheTop) {  // at the top both ends read "2.1B"
        EXPECT_NE(midway, LargeIntToString(c.balance));
        EXPECT_NE(midway, LargeIntToString(c.expected));
    }
    runTo(1.7);
    EXPECT_EQ(DataManager::Currency(), c.expected);
    EXPECT_EQ(screen.currencyText->text(), LargeIntToString(c.expected));
    EXPECT_EQ(seen, std::vector<int>{c.expected});
    // Each of the twenty coins buzzes when it lands.
    EXPECT_EQ(MediumHaptics() - hapticsBefore, UIGameEnd::CoinCount);

    if (c.rewarded) {
        // No interstitial after a rewarded view: the screen has closed by itself.
        EXPECT_EQ(world.ads->requests.size(), 1u);
    } else {
        ASSERT_EQ(world.ads->requests.size(), 1u);
        EXPECT_EQ(world.ads->requests[0].placement, "dig_exit_interstitial");
        EXPECT_FALSE(world.ads->requests[0].rewarded);
        // The screen waits for the interstitial.
        ctx.RunSeconds(1);
        EXPECT_TRUE(screen.gameObject().activeSelf());
        EXPECT_FALSE(PlayerIsOut());
        world.ads->requests[0].close();
    }
    ctx.RunFrames(2);
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_TRUE(PlayerIsOut());
    EXPECT_FALSE(DigAreaManager::Instance()->currentCompletedObject);
    EXPECT_EQ(DataManager::Currency(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Choices, EndOfDigChoiceTest,
                         ::testing::Values(ChoiceCase{"NoThanks", false, 100, 50, 150},
                                           ChoiceCase{"Tripled", true, 100, 50, 250},
                                           // A reward that would run the balance past the largest int stops there.
                                           ChoiceCase{"TripledAtTheTop", true, INT32_MAX - 100, 50, INT32_MAX, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndOfDigScreenTest, AnInterstitialThatFailsStillClosesTheScreenAndTakesTheCharacterOut) {
    FinishSite(100, 50);
    RunUntil(2.1);
    Press("NoThanksButton");
    ctx.RunSeconds(1.6f);
    ASSERT_EQ(world.ads->requests.size(), 1u);
    world.ads->requests[0].failed();
    // A backend that reports closing as well must not take the character out a second time.
    world.ads->requests[0].close();
    ctx.RunFrames(2);
    EXPECT_FALSE(world.screen().gameObject().activeSelf());
    EXPECT_TRUE(PlayerIsOut());
    EXPECT_EQ(DataManager::Currency(), 150);
}

TEST_F(EndOfDigScreenTest, ASkippedOrFailedRewardedViewPaysNothingAndKeepsBothChoices) {
    FinishSite(100, 50);
    UIGameEnd& screen = world.screen();
    RunUntil(2.1);
    for (const bool skipped : {true, false}) {
        SCOPED_TRACE(skipped ? "skipped" : "failed");
        Press("RewardedButton");
        ASSERT_FALSE(world.ads->requests.empty());
        const auto& request = world.ads->requests.back();
        ASSERT_TRUE(request.rewarded);
        // While the view is up the plain choice does nothing.
        Press("NoThanksButton");
        EXPECT_FALSE(screen.isFlowing());
        if (skipped)
            request.skipped();
        else
            request.failed();
        ctx.RunSeconds(2);
        EXPECT_EQ(DataManager::Currency(), 100);
        EXPECT_TRUE(screen.gameObject().activeSelf());
        EXPECT_TRUE(screen.rewardedButton->IsInteractable());
        EXPECT_TRUE(screen.noThanksButton->gameObject().activeSelf());
        EXPECT_FALSE(screen.isFlowing());
    }
    // The plain choice still works afterwards.
    Press("NoThanksButton");
    ctx.RunSeconds(1.6f);
    EXPECT_EQ(DataManager::Currency(), 150);
    EXPECT_EQ(world.ads->Count("dig_exit_interstitial"), 1);
}

TEST_F(EndOfDigScreenTest, OneChoicePaysOnceHoweverOftenTheButtonsAreTapped) {
    FinishSite(100, 50);
    UIGameEnd& screen = world.screen();
    RunUntil(2.1);
    Press("RewardedButton");
    ASSERT_EQ(world.ads->requests.size(), 1u);
    Press("RewardedButton");  // the view is up: no second request
    EXPECT_EQ(world.ads->requests.size(), 1u);
    world.ads->requests[0].finished();
    // During the flow neither button pays again, nor does a reward reported twice.
    screen.OnButtonTap(false);
    screen.OnButtonTap(true);
    world.ads->requests[0].finished();
    screen.DiamondFlow(true);
    EXPECT_EQ(world.ads->requests.size(), 1u);
    ctx.RunSeconds(2);
    EXPECT_EQ(DataManager::Currency(), 250);
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_EQ(world.ads->Count("dig_exit_interstitial"), 0);
}

TEST(EndOfDigCoinPathTest, EvenCoinsBulgeToOneSideAndOddCoinsToTheOther) {
    const struct {
        Vector3 start, end;
    } cases[] = {{{300, 900, 0}, {540, 1800, 0}}, {{-200, 50, 0}, {400, -700, 0}}, {{1, 0, 0}, {0, 2, 0}}};
    for (const auto& c : cases) {
        const Vector3 v = c.start + c.end;
        const Vector3 centre = v / 2;
        const Vector3 even = UIGameEnd::CoinPathMiddle(c.start, c.end, 0) - centre;
        const Vector3 odd = UIGameEnd::CoinPathMiddle(c.start, c.end, 1) - centre;
        // The same distance, |V| x 0.05, on opposite sides, across V.
        EXPECT_NEAR(even.magnitude(), v.magnitude() * 0.05f, 1e-3f);
        EXPECT_LT(Vector3::Distance(even, -odd), 1e-3f);
        EXPECT_NEAR(Vector3::Dot(even, v), 0, 1e-2f);
        // Counter-clockwise of V (a quarter turn about the forward axis) for even coins.
        EXPECT_GT(Vector3::Cross(v, even).z, 0);
        for (int i = 2; i < 6; ++i)
            EXPECT_LT(Vector3::Distance(UIGameEnd::CoinPathMiddle(c.start, c.end, i) - centre, i % 2 ? odd : even),
                      1e-4f);
    }
}

TEST_F(EndOfDigScreenTest, TheCoinsFlyFromTheChoicesStartToTheBalanceAndLeaveTheScreen) {
    FinishSite(100, 50);
    UIGameEnd& screen = world.screen();
    RunUntil(2.1);
    Press("NoThanksButton");
    const Vector3 start = screen.NormalCoinStartPos->position();
    const Vector3 end = screen.CoinEndPos->position();
    std::vector<platform::GameObject*> coins;
    for (auto* child : screen.transform().children())
        if (child->GetComponent<UIFlyingCoin>()) coins.push_back(&child->gameObject());
    ASSERT_EQ(coins.size(), 1u);  // the first coin leaves at once
    EXPECT_LT(Vector3::Distance(coins[0]->transform().position(), start), Vector3::Distance(start, end) * 0.1f);
    ctx.RunSeconds(0.51f);
    EXPECT_LT(Vector3::Distance(coins[0]->transform().position(), end), 1e-2f);
    int flying = 0;
    for (auto* child : screen.transform().children()) flying += child->GetComponent<UIFlyingCoin>() ? 1 : 0;
    EXPECT_GE(flying, 10);
    // The template removes its coins once they have landed.
    ctx.RunSeconds(1.5f);
    flying = 0;
    for (auto* child : screen.transform().children()) flying += child->GetComponent<UIFlyingCoin>() ? 1 : 0;
    EXPECT_EQ(flying, 0);
}

// The whole way: walk onto the entry, let the radial bar take the player in, dig the site out, choose on the end
// screen, watch the coins arrive, and walk off from the return point.
class EndOfDigPlaythroughTest : public EndOfDigScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndOfDigPlaythroughTest, FinishingASiteShowsTheScreenAndClaimingLetsThePlayerWalkAway) {
    const bool tripled = GetParam();
    world.Load(100);
    const int reward = world.record().IncomeCurrency;
    ASSERT_GT(reward, 0);
    ASSERT_TRUE(world.scene.EnterSite(EndOfDigScene::kSite));
    EXPECT_FALSE(world.screen().gameObject().activeSelf());
    world.DigOut();
    finishedAt = platform::Time::time();

    UIGameEnd& screen = world.screen();
    ASSERT_TRUE(screen.gameObject().activeInHierarchy());
    EXPECT_EQ(screen.templeNameText->text(), world.record().Name);
    PlayerMovement& player = world.scene.player();
    EXPECT_TRUE(player.isMovementDisable);
    // The screen covers the play screen: its exit control cannot be reached.
    EXPECT_FALSE(platform::EventSystem::PressButton("DigExitButton"));

    RunUntil(2.1);
    ASSERT_TRUE(Press(tripled ? "RewardedButton" : "NoThanksButton"));
    if (tripled) {
        ASSERT_EQ(world.ads->Count("get_x3_rewarded"), 1);
        world.ads->requests.back().finished();
    }
    ctx.RunSeconds(1.6f);
    EXPECT_EQ(DataManager::Currency(), 100 + reward * (tripled ? 3 : 1));
    EXPECT_EQ(world.ads->Count("dig_exit_interstitial"), tripled ? 0 : 1);
    if (!tripled) world.ads->requests.back().close();
    ctx.RunFrames(2);

    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_TRUE(PlayerIsOut());
    EXPECT_TRUE(player.agent()->enabled());
    EXPECT_FALSE(UIManager::Instance()->UIGamePlay->DigAreaPanel->activeSelf());
    // The site rises back to the ground; the first map's tutorial flies the camera to its next step meanwhile.
    ctx.RunSeconds(3.5f);
    EXPECT_NEAR(PlayedScene::SiteInfo(EndOfDigScene::kSite)->transform().localPosition().y, 3.25f, 1e-3f);
    // And the player walks again.
    const Vector3 before = player.transform().position();
    world.scene.Stick({0, -1});
    ctx.RunFrames(20);
    world.scene.Release();
    EXPECT_GT(Vector3::Distance(player.transform().position(), before), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Claims, EndOfDigPlaythroughTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Tripled" : "NoThanks"; });

}  // namespace
