// The shipped scene with the publisher kit, in one process so that what the player would see can be read at every
// frame: the application's start-up (data folder, built-in resources, the "pacing" sandbox profile, the framework's
// host, "GameScene"), then play through input only. The player waits for the ads, walks onto the first site (its
// entry interstitial is paced out), digs it out, taps the tripled reward (the network fails to display the video)
// and then the plain choice, whose exit interstitial is shown: game time stands still under it, the banner makes
// way for it and comes back after it, and the analytics log holds the ad events in the order the ads happened.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/core/Core.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/UIGameEnd.h"
#include "game/ui/UIManager.h"
#include "kit/BannerMechanism.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/core/Time.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/Sandbox.h"
#include "platform/sdk/SandboxMediation.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/storage/KeyValueStore.h"
#include "support/PlayedScene.h"
#include "support/TempDir.h"

namespace {

using dunmere::digtest::PlayedScene;
using Halvane::HyperCasual::BannerMechanism;
using platform::SandboxMediation;

constexpr int kFirstSite = 0;  // "Old Well"
constexpr const char* kInterstitialUnit = "sandbox-interstitial";

// The application's start-up on a fresh data folder, with the scene played through the input driver.
class ShippedLaunch {
public:
    explicit ShippedLaunch(const std::filesystem::path& data) {
        platform::Application::SetDataDirectory(data);
        platform::Application::SetContentDirectory(DUNMERE_CONTENT_DIR);
        platform::Resources::SetRoot(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources");
        platform::Sandbox::SetProfile("pacing");
        ctx.Set<platform::KeyValueStore>(platform::KeyValueStore::OpenSqlite(data / "kv.db"));
        scene = std::make_unique<PlayedScene>(ctx);
    }
    ~ShippedLaunch() {
        platform::Application::NotifyQuit();
        if (Tessaril::Core::IsInitialized()) {
            Tessaril::Core::Deinitialize();
            for (int frame = 0; frame < 60 && Tessaril::Core::IsDeinitializing(); ++frame) ctx.RunFrame();
        }
    }

    void Start() {
        Tessaril::Core::InitializeOnLoad();
        scene->LoadPastCameraTour();
    }

    // Runs frames until `done` holds or `seconds` of real time have passed; whether it held.
    template <class Done>
    bool RunUntil(Done done, double seconds) {
        const double end = platform::Time::realtimeSinceStartup() + seconds;
        while (!done()) {
            if (platform::Time::realtimeSinceStartup() > end) return false;
            ctx.RunFrame();
        }
        return true;
    }

    // "sink:name[:placement]" of the ad rows from row `fromId` on, in recording order.
    std::vector<std::string> AdRows(int64_t fromId = 0) {
        std::vector<std::string> out;
        for (const auto& row : ctx.Get<platform::AnalyticsRecorder>().Rows()) {
            if (row.id < fromId) continue;
            const bool firebase =
                row.sink == "firebase" && (row.name == "ad" || row.name == "ad_video" || row.name == "ad_impression" ||
                                           row.name == "ad_fail" || row.name.starts_with("ads_"));
            const bool mediation =
                row.sink == "mediation" && (row.name == "show" || row.name == "displayFailed" || row.name == "hidden");
            if (!firebase && !mediation) continue;
            // The banner's impressions come with its refreshes, whenever they fall; they are counted apart.
            if (row.name == "ad_impression" && row.params["params"].value("ad_format", "").empty()) continue;
            std::string text = row.sink + ":" + row.name;
            const std::string params = row.params.dump();
            for (const char* placement : {"dig_enter_interstitial", "dig_exit_interstitial", "get_x3_rewarded"})
                if (params.find(placement) != std::string::npos) text += std::string(":") + placement;
            out.push_back(text);
        }
        return out;
    }
    int64_t LastRowId() {
        auto rows = ctx.Get<platform::AnalyticsRecorder>().Rows();
        return rows.empty() ? 0 : rows.back().id;
    }

    platform::EngineContext ctx;
    std::unique_ptr<PlayedScene> scene;
};

TEST(KitAdsSceneTest, TheExitInterstitialFreezesGameTimeAndTheBannerComesBackAfterIt) {
    platform::test::TempDir dir;
    ShippedLaunch launch(dir.path());
    // An installation that has shown four full-screen ads before, whose first site is open; the mediation network
    // fails to display rewarded videos on this device.
    platform::Prefs::SetInt("qx_displayed_ads_count", 4);
    PlayedScene::OpenSites({kFirstSite});
    platform::Prefs::SetInt("levelKeyWalking Speed", 15);
    nlohmann::json mediation = platform::SandboxSettings::Section(SandboxMediation::kSection);
    mediation["rewarded"]["showFails"] = true;
    platform::SandboxSettings::SetOverride(SandboxMediation::kSection, mediation);
    launch.Start();

    // The player waits until the game's interstitial and banner are there (the kit waits for attribution first).
    SandboxMediation& sdk = SandboxMediation::Instance();
    ASSERT_TRUE(launch.RunUntil([&] { return sdk.IsInterstitialReady(kInterstitialUnit); }, 60));
    ASSERT_TRUE(launch.RunUntil([] { return BannerMechanism::BannerOnScreen(); }, 30));
    const auto startRows = launch.ctx.Get<platform::AnalyticsRecorder>().Rows("firebase", "ad_fill");
    ASSERT_FALSE(startRows.empty()) << "the rewarded video that loaded at start-up is a fill";
    EXPECT_EQ(startRows[0].params["params"]["ad_type"], "rewarded");
    const int64_t playFrom = launch.LastRowId() + 1;

    // Into the site: the first interstitial request of the launch is paced out (every second one shows before
    // the interval has passed), so play goes on at once.
    PlayedScene& scene = *launch.scene;
    ASSERT_TRUE(scene.EnterSite(kFirstSite));
    dunmere::DigArea& area = *PlayedScene::SiteInfo(kFirstSite)->digArea();
    for (int layer = area.currentLevelIndex; layer < area.LevelCount(); ++layer)
        ASSERT_TRUE(scene.DigCurrentLayer(area, 90)) << "layer " << layer;
    dunmere::UIGameEnd& screen = *dunmere::UIManager::Instance()->UIGameEnd;
    ASSERT_TRUE(launch.RunUntil([&] { return screen.gameObject().activeInHierarchy(); }, 30));

    // The tripled reward: the video is asked for and fails to display; both choices stay.
    launch.ctx.RunSeconds(0.5f);
    scene.driver->Press("GameEnd/Card/RewardedButton");
    ASSERT_TRUE(launch.RunUntil(
        [&] { return launch.ctx.Get<platform::AnalyticsRecorder>().Count("firebase", "ad_fail") > 0; }, 10));
    EXPECT_EQ(platform::Time::timeScale(), 1.0f) << "a failed video gives game time back";
    launch.ctx.RunSeconds(2.0f);
    ASSERT_TRUE(BannerMechanism::BannerOnScreen()) << "the banner is back after the failed video";

    // The plain choice: the coins fly, then the exit interstitial comes up over the game.
    scene.driver->Press("NoThanksButton");
    ASSERT_TRUE(launch.RunUntil([&] { return sdk.fullScreenShowing(); }, 30));
    EXPECT_FALSE(BannerMechanism::BannerOnScreen()) << "the banner makes way for the full-screen ad";
    EXPECT_EQ(platform::Time::timeScale(), 0.0f);
    const double gameTime = platform::Time::time();
    const double realTime = platform::Time::realtimeSinceStartup();
    launch.ctx.RunFrames(60);
    ASSERT_TRUE(sdk.fullScreenShowing());
    EXPECT_EQ(platform::Time::time(), gameTime) << "game time stands still while the ad is up";
    EXPECT_GT(platform::Time::realtimeSinceStartup(), realTime + 0.5);
    EXPECT_EQ(scene.player().toolType, dunmere::PlayerToolType::PickaxeTool) << "still in the site under the ad";

    // The headless viewer closes it when its time is over: game time runs, the player is out, the banner is back.
    ASSERT_TRUE(launch.RunUntil([&] { return !sdk.fullScreenShowing(); }, 30));
    launch.ctx.RunFrames(3);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
    EXPECT_GT(platform::Time::time(), gameTime);
    EXPECT_EQ(scene.player().toolType, dunmere::PlayerToolType::None);
    EXPECT_TRUE(BannerMechanism::BannerOnScreen());
    EXPECT_EQ(platform::Prefs::GetInt("qx_displayed_ads_count"), 5) << "only the displayed ad counts";

    const std::vector<std::string> expected = {"mediation:show:get_x3_rewarded",
                                               "mediation:displayFailed",
                                               "firebase:ad_fail:get_x3_rewarded",
                                               "mediation:show:dig_exit_interstitial",
                                               "firebase:ad:dig_exit_interstitial",
                                               "firebase:ads_5",
                                               "firebase:ad_impression:dig_exit_interstitial",
                                               "mediation:hidden:dig_exit_interstitial"};
    EXPECT_EQ(launch.AdRows(playFrom), expected);
    int bannerImpressions = 0;
    for (const auto& row : launch.ctx.Get<platform::AnalyticsRecorder>().Rows("firebase", "ad_impression"))
        bannerImpressions += row.params["params"].value("ad_format", "").empty() ? 1 : 0;
    EXPECT_GT(bannerImpressions, 0) << "the mediation banner paid its impressions";
}

}  // namespace
