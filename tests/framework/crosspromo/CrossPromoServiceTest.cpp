/*
 * Exercises the cross-promotion service as a whole, from refused starts to a full run against a
 * loopback server. The smaller tests build the service directly and check that it stays down but
 * still answers queries when no usable waterfall source is configured. The sandbox test starts it
 * through the registry and Core, waits for creatives to download, then shows, clicks and closes
 * ads through the web view and compares callbacks with the events the server recorded. Start-up,
 * playback and tracking finish only while the launch loop runs, so each of those steps is awaited
 * with RunUntil.
 */
#include <gtest/gtest.h>

#include "framework/assets/AssetsService.h"
#include "framework/core/Core.h"
#include "framework/core/ServiceRegistry.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/CrossPromoTestHarness.h"
#include "framework/crosspromo/SandboxNopaServer.h"
#include "platform/sdk/WebViewPlugin.h"
#include "platform/ui/EventSystem.h"

namespace Tessaril::CrossPromo::test {
namespace {

using platform::LogType;

// One configured source and the error it must log. The name becomes part of the generated test
// name, so it may hold only letters, digits and underscores.
struct StartCase {
    const char* name;
    const char* source;
    const char* error;
};

class CrossPromoStartTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(CrossPromoStartTest, WithoutAUsableSourceTheServiceStaysDown) {
    const StartCase& c = GetParam();
    CrossPromoLaunch launch(nlohmann::json{{"waterfallsSource", c.source}});
    CrossPromoService service;
    service.Initialize();
    EXPECT_FALSE(service.IsInitialized());
    EXPECT_TRUE(launch.log.Contains(LogType::Error, c.error));
    // A service that failed to start answers with null, false or an empty list instead of
    // throwing, so callers can ask for ads without checking first. Deinitialize is also valid in
    // that state.
    EXPECT_EQ(service.WaterfallsSource(), nullptr);
    EXPECT_EQ(service.GetAd(AdUnit::Banner), nullptr);
    EXPECT_EQ(service.GetAd<Rewarded>("default"), nullptr);
    EXPECT_FALSE(service.IsAdAvailable<Interstitial>());
    EXPECT_TRUE(service.ImpressionTargets().empty());
    service.Deinitialize();
}

// The first case has no source at all. The second names a type that exists but does not implement
// IWaterfallsSource, so it gets past the empty check and fails on the type.
INSTANTIATE_TEST_SUITE_P(
    Sources, CrossPromoStartTest,
    ::testing::Values(StartCase{"empty", "",
                                "Could not initialize Cross Promo service. The waterfall source is not set!"},
                      StartCase{"not_a_source", "Tessaril.Assets.AssetsService",
                                "Could not initialize Cross Promo service. The waterfall source instance type is not "
                                "assignable to IWaterfallsSource!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CrossPromoServiceArgumentsTest, UndefinedUnitsAndEmptyPlacements) {
    CrossPromoLaunch launch(
        nlohmann::json{{"waterfallsSource", ""}, {"bannerConfiguration", {{"defaultPlacementIdentifier", "top"}}}});
    // The empty source keeps this service down, which shows that argument checks and unit
    // configurations do not depend on a successful start.
    CrossPromoService service;
    service.Initialize();
    // 9 and -1 lie on either side of the defined units. Both throw, whereas an empty placement
    // below simply counts as not available.
    EXPECT_THROW(service.GetAdUnitController(static_cast<AdUnit>(9)), std::out_of_range);
    EXPECT_THROW(service.GetAdUnitConfiguration(static_cast<AdUnit>(-1)), std::out_of_range);
    EXPECT_FALSE(service.IsAdAvailable(AdUnit::Banner, ""));
    ASSERT_NE(service.GetAdUnitConfiguration(AdUnit::Banner), nullptr);
    // The nested banner node overrides the placement, while the embedded square, which the
    // configuration does not mention, keeps its default of two in advance.
    EXPECT_EQ(service.GetAdUnitConfiguration(AdUnit::Banner)->defaultPlacementIdentifier, "top");
    EXPECT_EQ(service.GetAdUnitConfiguration(AdUnit::EmbeddedSquare)->adsDownloadedInAdvance, 2);
}

// The program's way: the host starts the assets and cross-promotion services from the configuration, and the
// configured sandbox address brings up the loopback sandbox server with the authored waterfall and creatives.
TEST(CrossPromoSandboxTest, HostStartsTheServiceAgainstTheSandboxServer) {
    // The arguments are the cross-promotion node, the Nopa node and the installed apps. The limit
    // of 2 differs from the 3 in the shipped document, so finding it in the download manager later
    // shows that this configuration was the one used.
    CrossPromoLaunch launch(
        {{"waterfallsSource", "Tessaril.CrossPromo.Nopa.NopaWaterfallSource"}, {"maximumConcurrentDownloads", 2}},
        {{"serviceUrl", "https://nopa.sandbox.invalid/"},
         {"bannerHtmlContainer", "https://nopa.sandbox.invalid/creatives/banner_container.html"}},
        {"com.halvane.quarryking"});
    platform::Application::SetContentDirectory(DUNMERE_CONTENT_DIR);
    // The registry has to be filled and handed to Core before Core::Initialize, which starts the
    // services it finds there.
    auto registry = std::make_shared<ServiceRegistry>();
    registry->RegisterCoreServices();
    Assets::AssetsService::RegisterIn(*registry);
    CrossPromoService::RegisterIn(*registry);
    Core::SetServiceRegistry(registry);
    Core::Initialize();
    // Initialize returns before the services are up, so the loop has to run before one can be
    // fetched.
    ASSERT_TRUE(launch.RunUntil([] { return Core::IsInitialized(); }));
    auto* service = Core::GetService<CrossPromoService>();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(service->IsInitialized());
    EXPECT_EQ(service->AssetsDownloadManager().MaximumActiveDownloads, 2);

    // The quarry game is installed: its banner never shows, and the harbour game's creatives arrive.
    ASSERT_TRUE(launch.RunUntil([&] { return service->GetAd<Interstitial>() != nullptr; }, 10));
    // Available means here that the unit has received a waterfall, not that an ad can be shown, so
    // both this and the null banner below hold together.
    EXPECT_TRUE(service->GetAdUnitController(AdUnit::Banner)->IsAvailable());
    EXPECT_EQ(service->GetAd<Banner>(), nullptr);
    auto interstitial = service->GetAd<Interstitial>();
    EXPECT_EQ(interstitial->currentlyDisplayedAdInfo.promotedAppId, "com.halvane.harbourrush");
    std::ifstream video(interstitial->localContentAssetUrl, std::ios::binary);
    // An MP4 file normally opens with a four-byte box size followed by the type ftyp, so bytes 4
    // to 7 tell a real video from, say, an error page saved under the same name.
    char head[8] = {};
    video.read(head, 8);
    EXPECT_EQ(std::string(head + 4, 4), "ftyp") << interstitial->localContentAssetUrl;
    EXPECT_EQ(fs::path(interstitial->localHostAssetUrl).extension(), ".html");

    // The web-view plug-in puts the creative on screen once it plays; the display becomes a Nopa event (the ad
    // has no impression address of its own), a press on the creative opens the store through the redirect, and
    // the close control ends the ad.
    int shown = 0, clicked = 0, hidden = 0;
    auto onShown = interstitial->Shown.Add([&] { ++shown; });
    auto onClicked = interstitial->Clicked.Add([&] { ++clicked; });
    auto onHidden = interstitial->Hidden.Add([&] { ++hidden; });
    interstitial->Show();
    EXPECT_EQ(shown, 0) << "nothing is shown before the creative plays";
    ASSERT_TRUE(launch.RunUntil([&] { return shown == 1; }));
    ASSERT_TRUE(platform::WebViewPlugin::FullScreenView().get());
    EXPECT_TRUE(launch.log.Contains("[CP] Managed - OnAdShown`" + interstitial->identifier + "`"));
    ASSERT_TRUE(platform::EventSystem::PressButton("CrossPromoAd/View/Frame/Creative"));
    ASSERT_TRUE(launch.RunUntil([&] { return clicked == 1; }));
    const auto& opened = platform::Application::openedUrls();
    ASSERT_EQ(opened.size(), 1u);
    // The click address leads through a redirect, and what gets opened is the store address at its
    // end, exactly once.
    EXPECT_EQ(opened[0], "market://details?id=com.halvane.harbourrush&referrer=dunmere_crosspromo");
    ASSERT_TRUE(platform::EventSystem::PressButton("CrossPromoAd/View/CloseButton"));
    ASSERT_TRUE(launch.RunUntil([&] { return hidden == 1; }));
    EXPECT_TRUE(interstitial->isDestroyed);
    EXPECT_THROW(interstitial->Show(), std::logic_error);
    // Acquire hands over the server already running for the service, so the events it recorded
    // during the display can be read here.
    auto sandbox = Nopa::SandboxNopaServer::Acquire();
    ASSERT_NE(sandbox, nullptr);
    ASSERT_TRUE(launch.RunUntil([&] { return sandbox->Events().size() == 1; }));
    // The extra running time gives a duplicate impression the chance to arrive before the count is
    // checked again.
    launch.RunFor(0.3);
    EXPECT_EQ(sandbox->Events().size(), 1u) << "one display, one impression";
    auto event = nlohmann::json::parse(sandbox->Events()[0]);
    EXPECT_EQ(event["placement_name"], "interstitial");
    EXPECT_EQ(event["promoted_app_id"], "com.halvane.harbourrush");
    EXPECT_EQ(sandbox->QueueRequests(), 1);

    // Rewarded: closed early it is canceled; watched to its end (the headless viewer closes it then) it grants.
    for (const bool watch : {false, true}) {
        // Each round needs a new ad, since the previous one is finished once it is hidden. With
        // watch false the close button is pressed and the result is a single false; with watch
        // true nothing is pressed and the result is a single true.
        auto rewarded = service->GetAd<Rewarded>();
        ASSERT_NE(rewarded, nullptr);
        std::vector<bool> results;
        bool rewardedHidden = false;
        auto onResult = rewarded->HiddenWithResult.Add([&](bool grant) { results.push_back(grant); });
        auto onEnd = rewarded->Hidden.Add([&] {
            // Checked inside the callback, because after both have run the order could no longer
            // be told from the results.
            EXPECT_EQ(results.size(), 1u) << "HiddenWithResult comes first";
            rewardedHidden = true;
        });
        bool rewardedShown = false;
        auto onRewardedShown = rewarded->Shown.Add([&] { rewardedShown = true; });
        rewarded->Show();
        ASSERT_TRUE(launch.RunUntil([&] { return rewardedShown; }));
        if (!watch) {
            ASSERT_TRUE(platform::EventSystem::PressButton("CrossPromoAd/View/CloseButton"));
        }
        // The longer limit leaves room for the creative to play to its end in the watched round.
        ASSERT_TRUE(launch.RunUntil([&] { return rewardedHidden; }, 20));
        EXPECT_EQ(rewarded->GrantReward, watch);
        EXPECT_EQ(results, std::vector<bool>{watch});
    }
    Core::Deinitialize();
    // The service is still read after the shutdown, so Core::Deinitialize has to stop it without
    // destroying the object.
    EXPECT_FALSE(service->IsInitialized());
}

}  // namespace
}  // namespace Tessaril::CrossPromo::test
