#include <gtest/gtest.h>

#include "framework/assets/AssetsService.h"
#include "framework/core/Core.h"
#include "framework/core/ServiceRegistry.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/CrossPromoTestHarness.h"
#include "framework/crosspromo/SandboxNopaServer.h"

namespace Tessaril::CrossPromo::test {
namespace {

using platform::LogType;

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
    EXPECT_EQ(service.WaterfallsSource(), nullptr);
    EXPECT_EQ(service.GetAd(AdUnit::Banner), nullptr);
    EXPECT_EQ(service.GetAd<Rewarded>("default"), nullptr);
    EXPECT_FALSE(service.IsAdAvailable<Interstitial>());
    EXPECT_TRUE(service.ImpressionTargets().empty());
    service.Deinitialize();
}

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
    CrossPromoService service;
    service.Initialize();
    EXPECT_THROW(service.GetAdUnitController(static_cast<AdUnit>(9)), std::out_of_range);
    EXPECT_THROW(service.GetAdUnitConfiguration(static_cast<AdUnit>(-1)), std::out_of_range);
    EXPECT_FALSE(service.IsAdAvailable(AdUnit::Banner, ""));
    ASSERT_NE(service.GetAdUnitConfiguration(AdUnit::Banner), nullptr);
    EXPECT_EQ(service.GetAdUnitConfiguration(AdUnit::Banner)->defaultPlacementIdentifier, "top");
    EXPECT_EQ(service.GetAdUnitConfiguration(AdUnit::EmbeddedSquare)->adsDownloadedInAdvance, 2);
}

// The program's way: the host starts the assets and cross-promotion services from the configuration, and the
// configured sandbox address brings up the loopback sandbox server with the authored waterfall and creatives.
TEST(CrossPromoSandboxTest, HostStartsTheServiceAgainstTheSandboxServer) {
    CrossPromoLaunch launch(
        {{"waterfallsSource", "Tessaril.CrossPromo.Nopa.NopaWaterfallSource"}, {"maximumConcurrentDownloads", 2}},
        {{"serviceUrl", "https://nopa.sandbox.invalid/"},
         {"bannerHtmlContainer", "https://nopa.sandbox.invalid/creatives/banner_container.html"}},
        {"com.halvane.quarryking"});
    platform::Application::SetContentDirectory(DUNMERE_CONTENT_DIR);
    auto registry = std::make_shared<ServiceRegistry>();
    registry->RegisterCoreServices();
    Assets::AssetsService::RegisterIn(*registry);
    CrossPromoService::RegisterIn(*registry);
    Core::SetServiceRegistry(registry);
    Core::Initialize();
    ASSERT_TRUE(launch.RunUntil([] { return Core::IsInitialized(); }));
    auto* service = Core::GetService<CrossPromoService>();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(service->IsInitialized());
    EXPECT_EQ(service->AssetsDownloadManager().MaximumActiveDownloads, 2);

    // The quarry game is installed: its banner never shows, and the harbour game's creatives arrive.
    ASSERT_TRUE(launch.RunUntil([&] { return service->GetAd<Interstitial>() != nullptr; }, 10));
    EXPECT_TRUE(service->GetAdUnitController(AdUnit::Banner)->IsAvailable());
    EXPECT_EQ(service->GetAd<Banner>(), nullptr);
    auto interstitial = service->GetAd<Interstitial>();
    EXPECT_EQ(interstitial->currentlyDisplayedAdInfo.promotedAppId, "com.halvane.harbourrush");
    std::ifstream png(interstitial->localContentAssetUrl, std::ios::binary);
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << interstitial->localContentAssetUrl;
    EXPECT_EQ(fs::path(interstitial->localHostAssetUrl).extension(), ".html");

    // A display without an impression address of its own becomes a Nopa event on the sandbox server.
    bool shown = false;
    auto onShown = interstitial->Shown.Add([&] { shown = true; });
    interstitial->Show();
    EXPECT_TRUE(shown);
    auto sandbox = Nopa::SandboxNopaServer::Acquire();
    ASSERT_NE(sandbox, nullptr);
    ASSERT_TRUE(launch.RunUntil([&] { return sandbox->Events().size() == 1; }));
    auto event = nlohmann::json::parse(sandbox->Events()[0]);
    EXPECT_EQ(event["placement_name"], "interstitial");
    EXPECT_EQ(event["promoted_app_id"], "com.halvane.harbourrush");
    EXPECT_EQ(sandbox->QueueRequests(), 1);
    Core::Deinitialize();
    EXPECT_FALSE(service->IsInitialized());
}

}  // namespace
}  // namespace Tessaril::CrossPromo::test
