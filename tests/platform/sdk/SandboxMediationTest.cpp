/*
 * Drives the sandbox ad SDK on a simulated engine clock and checks what it reports through events,
 * counters and its on-screen overlay. A test writes delays, fill results and revenue as a settings
 * override, gets the shared SDK instance, initialises it with a key, then alternates SDK calls
 * with RunSeconds, since loads and refreshes are answered only as that clock advances. Handlers
 * capture local counters or lists by reference, and the subscriptions are locals declared after
 * them, so they are released first. Many waits sit just below or above a configured delay, so the
 * two must be changed together.
 */
#include "platform/sdk/SandboxMediation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/MediationAdOverlay.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/ui/EventSystem.h"

namespace platform {
namespace {

using MediationFormat = SandboxMediation::Format;

class SandboxMediationTest : public ::testing::Test {
protected:
    void SetUp() override { Debug::SetPrintToStderr(false); }

    // Initialised SDK with the given per-format settings.
    SandboxMediation& Ready(nlohmann::json section) {
        // Overwrites any delay the caller gave: the 0.3 s run below must outlast this 0.2 s, or
        // the SDK would still be uninitialised when it is returned.
        section["initDelaySeconds"] = 0.2;
        SandboxSettings::SetOverride(SandboxMediation::kSection, section);
        SandboxMediation& sdk = SandboxMediation::Instance();
        sdk.SetSdkKey("sandbox-key");
        sdk.InitializeSdk();
        ctx.RunSeconds(0.3f);
        EXPECT_TRUE(sdk.IsInitialized());
        return sdk;
    }

    EngineContext ctx;
};

TEST_F(SandboxMediationTest, InitialisesAfterItsDelayOnlyWithAKeyAndKeepsTheKeyOutOfTheLog) {
    SandboxSettings::SetOverride(SandboxMediation::kSection, {{"initDelaySeconds", 0.5}});
    SandboxMediation& sdk = SandboxMediation::Instance();
    int initialised = 0;
    auto sub = sdk.OnSdkInitializedEvent().Add([&] { ++initialised; });
    // No key is set yet, so even 1.0 s, twice the configured delay, must leave the SDK
    // uninitialised.
    sdk.InitializeSdk();
    ctx.RunSeconds(1.0f);
    EXPECT_FALSE(sdk.IsInitialized());
    sdk.SetSdkKey("very-secret-key");
    sdk.InitializeSdk();
    // The delay counts from the call made with a key: 0.4 s is short of 0.5 s, and 0.6 s in total
    // is past it.
    ctx.RunSeconds(0.4f);
    EXPECT_FALSE(sdk.IsInitialized());
    ctx.RunSeconds(0.2f);
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(initialised, 1);
    for (const auto& row : ctx.Get<AnalyticsRecorder>().Rows(SandboxMediation::kSink))
        EXPECT_EQ(row.params.dump().find("very-secret-key"), std::string::npos) << row.name;
}

TEST_F(SandboxMediationTest, FillSequenceDecidesLoadsInOrderThenTheFillRate) {
    SandboxMediation& sdk = Ready(
        {{"interstitial", {{"loadDelaySeconds", 0.5}, {"fillSequence", {false, true, false}}, {"fillRate", 0.0}}}});
    std::vector<std::string> answers;
    auto loaded = sdk.On(MediationFormat::Interstitial)
                      .OnAdLoadedEvent.Add(
                          [&](const std::string&, const SandboxMediation::AdInfo&) { answers.push_back("loaded"); });
    auto failed = sdk.On(MediationFormat::Interstitial).OnAdLoadFailedEvent.Add([&](const std::string&, int code) {
        answers.push_back("failed " + std::to_string(code));
    });
    // The first three answers follow fillSequence (false, true, false). The fourth load finds the
    // sequence used up and falls back to fillRate, where 0.0 means no fill, so it fails with 204
    // too.
    const std::vector<std::string> expected = {"failed 204", "loaded", "failed 204", "failed 204"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        sdk.LoadInterstitial("inter");
        sdk.LoadInterstitial("inter");  // a second load while one is pending is ignored
        // 0.4 s is under the 0.5 s load delay, so only the answers of earlier rounds, i of them,
        // may exist; 0.2 s more brings exactly one new answer, although load was called twice.
        ctx.RunSeconds(0.4f);
        EXPECT_EQ(answers.size(), i) << "answered before its delay";
        ctx.RunSeconds(0.2f);
        ASSERT_EQ(answers.size(), i + 1);
        EXPECT_EQ(answers[i], expected[i]);
        // Consume the filled ad so the next load is a real one.
        if (sdk.IsInterstitialReady("inter")) {
            sdk.ShowInterstitial("inter", "p");
            sdk.CloseFullScreenAd();
        }
    }
    // Eight calls were made, two per round, but the ignored duplicates are not counted as loads.
    EXPECT_EQ(sdk.loadCount(MediationFormat::Interstitial), 4);
}

struct RewardedViewCase {
    double watchSeconds;
    bool closedEarlyByPlayer;
    bool rewarded;
};

TEST_F(SandboxMediationTest, RewardOnlyForAVideoWatchedToTheEnd) {
    // The video lasts 3 s. Watching 5 s passes its end and earns the reward; watching 2 s hides
    // the ad too soon; the third viewer would watch 5 s but closes the ad after 1 s.
    const RewardedViewCase cases[] = {{5.0, false, true}, {2.0, false, false}, {5.0, true, false}};
    for (const auto& c : cases) {
        // Each case gets its own context, and the SDK calls below run on its clock rather than on
        // that of the fixture's ctx.
        EngineContext local;
        Debug::SetPrintToStderr(false);
        SandboxSettings::SetOverride(SandboxMediation::kSection, {{"initDelaySeconds", 0.1},
                                                                  {"rewarded",
                                                                   {{"loadDelaySeconds", 0.1},
                                                                    {"durationSeconds", 3.0},
                                                                    {"watchSeconds", c.watchSeconds},
                                                                    {"revenue", 0.02}}}});
        SandboxMediation& sdk = SandboxMediation::Instance();
        sdk.SetSdkKey("k");
        sdk.InitializeSdk();
        local.RunSeconds(0.2f);
        sdk.LoadRewardedAd("rv");
        local.RunSeconds(0.2f);
        ASSERT_TRUE(sdk.IsRewardedAdReady("rv"));
        std::vector<std::string> seen;
        auto& on = sdk.On(MediationFormat::Rewarded);
        auto s1 = on.OnAdDisplayedEvent.Add([&](const std::string&, const auto&) { seen.push_back("displayed"); });
        auto s2 = on.OnAdRevenuePaidEvent.Add([&](const std::string&, const SandboxMediation::AdInfo& info) {
            // to_string gives six decimals, so 0.02 becomes "0.020000" and its first four
            // characters are the "0.02" expected below.
            seen.push_back("revenue " + info.placement + " " + std::to_string(info.revenue).substr(0, 4));
        });
        auto s3 = on.OnAdReceivedRewardEvent.Add([&](const std::string&, const auto&) { seen.push_back("reward"); });
        auto s4 = on.OnAdHiddenEvent.Add([&](const std::string&, const auto&) { seen.push_back("hidden"); });
        sdk.ShowRewardedAd("rv", "shop");
        EXPECT_TRUE(sdk.fullScreenShowing());
        EXPECT_FALSE(sdk.IsRewardedAdReady("rv"));
        local.RunSeconds(1.0f);
        if (c.closedEarlyByPlayer) sdk.CloseFullScreenAd();
        // With the first second this makes 6 s, more than the longest watch time of 5 s, so an ad
        // nobody closed has hidden itself. For the one closed early, no late reward or second
        // hidden event may follow.
        local.RunSeconds(5.0f);
        std::vector<std::string> expected = {"displayed", "revenue shop 0.02"};
        if (c.rewarded) expected.push_back("reward");
        expected.push_back("hidden");
        EXPECT_EQ(seen, expected) << "watch " << c.watchSeconds << " early " << c.closedEarlyByPlayer;
        EXPECT_FALSE(sdk.fullScreenShowing());
    }
}

TEST_F(SandboxMediationTest, ShowingWhatIsNotReadyOrOverAnotherAdFailsToDisplay) {
    SandboxMediation& sdk =
        Ready({{"interstitial", {{"loadDelaySeconds", 0.1}}}, {"rewarded", {{"loadDelaySeconds", 0.1}}}});
    int failures = 0;
    auto f1 =
        sdk.On(MediationFormat::Interstitial).OnAdDisplayFailedEvent.Add([&](const std::string&, int, const auto&) {
            ++failures;
        });
    auto f2 = sdk.On(MediationFormat::Rewarded).OnAdDisplayFailedEvent.Add([&](const std::string&, int, const auto&) {
        ++failures;
    });
    sdk.ShowInterstitial("inter", "p");
    ctx.RunFrame();
    EXPECT_EQ(failures, 1);
    sdk.LoadInterstitial("inter");
    sdk.LoadRewardedAd("rv");
    ctx.RunSeconds(0.2f);
    sdk.ShowInterstitial("inter", "p");
    // The rewarded ad has had 0.2 s for its 0.1 s load, so it fails because of the interstitial on
    // screen, and it must not count as an impression.
    sdk.ShowRewardedAd("rv", "p");  // one full-screen ad at a time
    ctx.RunFrame();
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(sdk.impressionCount(MediationFormat::Interstitial), 1);
    EXPECT_EQ(sdk.impressionCount(MediationFormat::Rewarded), 0);
}

TEST_F(SandboxMediationTest, BannerPaysWhenShownAndAtEachRefreshOnlyWhileVisible) {
    SandboxMediation& sdk =
        Ready({{"banner", {{"loadDelaySeconds", 0.1}, {"refreshSeconds", 2.0}, {"revenue", 0.001}}}});
    int paid = 0;
    auto sub =
        sdk.On(MediationFormat::Banner).OnAdRevenuePaidEvent.Add([&](const std::string&, const auto&) { ++paid; });
    sdk.CreateBanner("ban", "BottomCenter");
    ctx.RunSeconds(3.0f);
    EXPECT_EQ(paid, 0) << "a created banner that was never shown pays nothing";
    sdk.ShowBanner("ban");
    ctx.RunSeconds(0.2f);
    EXPECT_EQ(paid, 1);
    // One cycle takes about 2.1 s, so two fit in 4.3 s and a third would need 6.3 s. The margin is
    // only 0.1 s: recompute this wait if the delays change.
    ctx.RunSeconds(4.3f);  // two refreshes (each 2 s after the last load, which takes 0.1 s)
    EXPECT_EQ(paid, 3);
    sdk.HideBanner("ban");
    ctx.RunSeconds(6.0f);
    EXPECT_EQ(paid, 3);
    EXPECT_FALSE(sdk.IsBannerShowing("ban"));
    int clicks = 0;
    auto click =
        sdk.On(MediationFormat::Banner).OnAdClickedEvent.Add([&](const std::string&, const auto&) { ++clicks; });
    sdk.ClickBanner("ban");
    EXPECT_EQ(clicks, 0) << "a hidden banner cannot be clicked";
    sdk.ShowBanner("ban");
    sdk.ClickBanner("ban");
    EXPECT_EQ(clicks, 1);
}

TEST_F(SandboxMediationTest, FullScreenAdIsAnOverlayWhoseButtonsClickAndCloseIt) {
    SandboxMediation& sdk =
        Ready({{"rewarded", {{"loadDelaySeconds", 0.1}, {"durationSeconds", 4.0}, {"watchSeconds", 6.0}}}});
    sdk.LoadRewardedAd("rv");
    ctx.RunSeconds(0.2f);
    int clicks = 0, rewards = 0, hidden = 0;
    auto& on = sdk.On(MediationFormat::Rewarded);
    auto s1 = on.OnAdClickedEvent.Add([&](const std::string&, const auto&) { ++clicks; });
    auto s2 = on.OnAdReceivedRewardEvent.Add([&](const std::string&, const auto&) { ++rewards; });
    auto s3 = on.OnAdHiddenEvent.Add([&](const std::string&, const auto&) { ++hidden; });
    sdk.ShowRewardedAd("rv", "shop");
    ctx.RunSeconds(1.5f);
    GameObject* overlay = GameObject::Find(MediationAdOverlay::kObjectName);
    ASSERT_NE(overlay, nullptr);
    // 1.5 s of 4 s have passed, and the 2.5 s left are rounded up to 3. The countdown runs to the
    // video's duration, not to the 6 s watch time.
    EXPECT_EQ(overlay->GetComponent<MediationAdOverlay>()->countdownText(), "Reward in 3 s");
    ASSERT_TRUE(EventSystem::PressButton(MediationAdOverlay::kBodyName));
    EXPECT_EQ(clicks, 1);
    ASSERT_TRUE(EventSystem::PressButton(MediationAdOverlay::kCloseButtonName));
    EXPECT_EQ(hidden, 1);
    // Takes the clock past both the 4 s duration and the 6 s watch time, so a timer still running
    // after the close would show up as a reward or a second hidden event.
    ctx.RunSeconds(6.0f);
    EXPECT_EQ(rewards, 0) << "closed before the end of the video";
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(GameObject::Find(MediationAdOverlay::kObjectName), nullptr);
}

}  // namespace
}  // namespace platform
