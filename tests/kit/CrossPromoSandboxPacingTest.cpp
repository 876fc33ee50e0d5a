// The pacing mechanisms over the real cross-promotion service and the sandbox Nopa server: a cross-promotion turn
// puts the downloaded creative on screen through the web-view stand-in, a press on it opens the store through the
// application's URL opener, the display is reported once, and a cross-promotion rewarded video grants only when it
// was watched to its end.
#include <gtest/gtest.h>

#include "framework/assets/AssetsService.h"
#include "framework/core/Core.h"
#include "framework/core/ServiceRegistry.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/CrossPromoTestHarness.h"
#include "framework/crosspromo/SandboxNopaServer.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/InterstitialMechanism.h"
#include "kit/KitTestSupport.h"
#include "kit/RewardedMechanism.h"
#include "platform/sdk/WebViewPlugin.h"
#include "platform/ui/EventSystem.h"

namespace Halvane::HyperCasual::test {
namespace {

namespace cp = Tessaril::CrossPromo;

// Mediation that always has an ad and ends it at once; its shows are counted.
class AlwaysFilledProvider : public RecordingAdsProvider {
public:
    // These tell whose turn it was: a show that goes to the cross-promotion leaves both counts as
    // they are.
    int interstitials = 0, videos = 0;
    bool IsInterstitialReady(const std::string&) override { return true; }
    // The end is raised inside the call, so the mechanism has already reported the close when
    // ShowInterstitial returns, and the test can check it without running a frame.
    void ShowAdWithLocation(const std::string&) override {
        ++interstitials;
        EndOfAdEvent_.Invoke();
    }
    bool IsVideoAvailable(const std::string&) override { return true; }
    // Raises neither a display nor a result. A rewarded turn handed to the mediation by mistake
    // would therefore leave the test waiting until it times out.
    void ShowVideo(const std::string&) override { ++videos; }
};

// Sets up the real service against the sandbox server, the pacing intervals and a mediation
// provider that can't run dry. The tests then create the mechanism themselves, after the remote
// configuration is in place.
class CrossPromoSandboxPacingTest : public ::testing::Test {
protected:
    CrossPromoSandboxPacingTest()
        : launch({{"waterfallsSource", "Tessaril.CrossPromo.Nopa.NopaWaterfallSource"}},
                 {{"serviceUrl", "https://nopa.sandbox.invalid/"},
                  {"bannerHtmlContainer", "https://nopa.sandbox.invalid/creatives/banner_container.html"}}) {}

    void SetUp() override {
        platform::Application::SetContentDirectory(DUNMERE_CONTENT_DIR);
        // The registry is filled before Core receives it and starts. Initialisation then needs
        // frames to finish, hence the wait before the service is fetched.
        auto registry = std::make_shared<Tessaril::ServiceRegistry>();
        registry->RegisterCoreServices();
        Tessaril::Assets::AssetsService::RegisterIn(*registry);
        cp::CrossPromoService::RegisterIn(*registry);
        Tessaril::Core::SetServiceRegistry(registry);
        Tessaril::Core::Initialize();
        ASSERT_TRUE(launch.RunUntil([] { return Tessaril::Core::IsInitialized(); }));
        // A borrowed pointer: Core owns the service and TearDown deinitialises Core, so it must
        // not be used after that.
        service = Tessaril::Core::GetService<cp::CrossPromoService>();
        ASSERT_TRUE(service && service->IsInitialized());
        // With an interval of 2 the second interstitial is the cross-promotion's; with 1 every
        // rewarded video is. The values are strings, as in the remote JSON, and arrive before a
        // mechanism is initialised.
        platform::GameObject::Create(FirebaseRemoteConfig::ObjectName)
            .AddComponent<FirebaseRemoteConfig>()
            .ConfigJsonReceiver(R"({"NopaInterstitialInterval": "2", "NopaRewardedInterval": "1"})");
        provider = &platform::GameObject::Create("Provider").AddComponent<AlwaysFilledProvider>();
    }
    // Core is global, so it is shut down here to let the next test install a registry of its own.
    void TearDown() override { Tessaril::Core::Deinitialize(); }

    // Waits until the unit has a creative downloaded for the default placement (without taking it).
    bool WaitForCreative(cp::AdUnit unit) {
        // Runs frames until the creative is ready and returns false after the limit, so callers
        // must assert the result.
        return launch.RunUntil([&] { return service->GetAdUnitController(unit)->IsAdAvailableForPlacement("default"); },
                               15);
    }

    cp::test::CrossPromoLaunch launch;
    cp::CrossPromoService* service = nullptr;
    AlwaysFilledProvider* provider = nullptr;
};

// Takes two turns, one for each side, then follows the creative through display, click and close
// to the report on the server.
TEST_F(CrossPromoSandboxPacingTest, TheInterstitialTurnShowsTheCreativeOpensTheStoreAndIsReportedOnce) {
    auto& mechanism =
        platform::GameObject::Create(InterstitialMechanism::ObjectName).AddComponent<InterstitialMechanism>();
    mechanism.Initialize();
    mechanism.SetAdsProvider(provider);
    std::vector<std::string> displays;
    int clicks = 0, closes = 0, fails = 0;
    platform::SubscriptionSet subs;
    subs += mechanism.InterstitialDisplayEvent.Add([&](const std::string& p) { displays.push_back(p); });
    subs += mechanism.InterstitialClickEvent.Add([&] { ++clicks; });
    subs += mechanism.InterstitialCloseEvent.Add([&] { ++closes; });
    subs += mechanism.InterstitialFailEvent.Add([&] { ++fails; });
    // Without a downloaded creative the second turn would have nothing of its own to show.
    ASSERT_TRUE(WaitForCreative(cp::AdUnit::Interstitial));

    mechanism.ShowInterstitial("level_end");  // interval 2: the first is the mediation's
    EXPECT_EQ(provider->interstitials, 1);
    EXPECT_EQ(closes, 1);
    mechanism.ShowInterstitial("level_end");  // the cross-promotion turn
    // Still one: the second turn did not go to the mediation. Its display arrives some frames
    // later, so it has to be waited for.
    EXPECT_EQ(provider->interstitials, 1);
    ASSERT_TRUE(launch.RunUntil([&] { return !displays.empty(); }));
    EXPECT_EQ(displays, std::vector<std::string>{"level_end"});
    ASSERT_TRUE(platform::WebViewPlugin::FullScreenView().get()) << "the creative is on screen";

    // A press counts as a click and opens the store but leaves the ad up; the close button ends it
    // below.
    ASSERT_TRUE(platform::EventSystem::PressButton("CrossPromoAd/View/Frame/Creative"));
    ASSERT_TRUE(launch.RunUntil([&] { return clicks == 1; }));
    ASSERT_EQ(platform::Application::openedUrls().size(), 1u);
    EXPECT_EQ(platform::Application::openedUrls()[0],
              "market://details?id=com.halvane.harbourrush&referrer=dunmere_crosspromo");

    ASSERT_TRUE(platform::EventSystem::PressButton("CrossPromoAd/View/CloseButton"));
    // The first close came from the mediation's ad, so the cross-promotion's own makes two.
    ASSERT_TRUE(launch.RunUntil([&] { return closes == 2; }));
    EXPECT_FALSE(platform::WebViewPlugin::FullScreenView().get());
    EXPECT_EQ(fails, 0);
    auto sandbox = cp::Nopa::SandboxNopaServer::Acquire();
    ASSERT_TRUE(launch.RunUntil([&] { return sandbox->Events().size() == 1; }));
    // The wait above ends at the first report, so a duplicate sent just after would go unnoticed.
    // The extra 0.3 s gives it time to arrive.
    launch.RunFor(0.3);
    ASSERT_EQ(sandbox->Events().size(), 1u) << "one display, one impression";
    auto event = nlohmann::json::parse(sandbox->Events()[0]);
    EXPECT_EQ(event["promoted_app_id"], "com.halvane.harbourrush");
    // The server is told the unit's placement, "interstitial", while the game's event above
    // carried "level_end".
    EXPECT_EQ(event["placement_name"], "interstitial");
}

// Both rounds share one mechanism, so the second also shows that a canceled video doesn't spoil
// the next. Failures are recorded in the same list, so one would show up in place of the expected
// entry.
TEST_F(CrossPromoSandboxPacingTest, ARewardedCrossPromotionClosedEarlyIsCanceledAndWatchedToItsEndSucceeds) {
    auto& mechanism = platform::GameObject::Create(RewardedMechanism::ObjectName).AddComponent<RewardedMechanism>();
    mechanism.Initialize();
    mechanism.SetAdsProvider(provider);
    std::vector<std::string> results;
    platform::SubscriptionSet subs;
    subs += mechanism.VideoDisplayEvent.Add([&](const std::string& p) { results.push_back("display " + p); });
    subs += mechanism.VideoSuccessEvent.Add([&] { results.push_back("success"); });
    subs += mechanism.VideoCanceledEvent.Add([&] { results.push_back("canceled"); });
    subs += mechanism.VideoFailEvent.Add([&](const std::string& p) { results.push_back("fail " + p); });

    for (const bool watch : {false, true}) {
        SCOPED_TRACE(watch ? "watched" : "closed early");
        results.clear();
        // Waits anew in each round, because the creative used in the first may not be replaced at
        // once.
        ASSERT_TRUE(WaitForCreative(cp::AdUnit::Rewarded));
        mechanism.ShowRewarded("vip_area_rewarded");
        ASSERT_TRUE(launch.RunUntil([&] { return !results.empty(); }));
        EXPECT_EQ(results[0], "display vip_area_rewarded");
        if (!watch) {
            ASSERT_TRUE(platform::EventSystem::PressButton("CrossPromoAd/View/CloseButton"));
        }
        // Watched: the headless viewer closes it once the creative has played through.
        ASSERT_TRUE(launch.RunUntil([&] { return results.size() == 2; }, 20));
        EXPECT_EQ(results[1], watch ? "success" : "canceled");
        // A little more time, so that a second result for the same video, such as a cancel after a
        // success, would be caught.
        launch.RunFor(0.1);
        EXPECT_EQ(results.size(), 2u);
    }
    EXPECT_EQ(provider->videos, 0) << "interval 1: every rewarded video is the publisher's own";
}

}  // namespace
}  // namespace Halvane::HyperCasual::test
