// The mediation provider over the sandbox mediation SDK, started by the real kit: load retries with their growing
// wait, interstitial and rewarded cycles and their events, the banner, consent and impression revenue; and the
// Huawei build's provider over the Huawei ads SDK, chosen by the build installed on the device.
#include "kit/providers/AppLovinProvider.h"

#include <cmath>

#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "kit/providers/AdImpressionTracker.h"
#include "kit/providers/HuaweiAdsService.h"
#include "platform/sdk/SandboxDevice.h"
#include "platform/sdk/SandboxFacebook.h"
#include "platform/sdk/SandboxMediation.h"
#include "support/TempDir.h"

namespace Halvane::HyperCasual::test {
namespace {

using privacy::ConsentStatus;
using privacy::ConsentType;
using MaxFormat = platform::SandboxMediation::Format;

// Builds on a copy of the shared settings, so tests can add entries without touching
// kLocalConfiguration. The unit names come back in later checks, such as "is-unit" in the
// impression event. The disabling entry is written just when asked for, so by default the provider
// runs with that key absent rather than set to "FALSE".
std::map<std::string, std::string> AppLovinLocalConfiguration(bool disableImpressionData = false) {
    auto local = kLocalConfiguration;
    local["AppLovin_id"] = "max-sdk-key";
    local["applovin_video_id"] = "rv-unit";
    local["applovin_interstitial_id"] = "is-unit";
    local["applovin_banner_id"] = "banner-unit";
    if (disableImpressionData) local[AppLovinProvider::DisableImpressionDataKey] = "TRUE";
    return local;
}

// Both arguments may be {}, a null JSON value, which emplace turns into an object. Since emplace
// leaves an existing key alone, a test that passes its own loadDelaySeconds keeps it. The timings
// in the tests build on these numbers: a load is answered after 0.1 s and the SDK is up 0.3 s
// after its start.
nlohmann::json AppLovinSandbox(nlohmann::json rewarded, nlohmann::json interstitial) {
    rewarded.emplace("loadDelaySeconds", 0.1);
    interstitial.emplace("loadDelaySeconds", 0.1);
    return {{"initDelaySeconds", 0.3},
            {"rewarded", rewarded},
            {"interstitial", interstitial},
            {"banner", {{"loadDelaySeconds", 0.1}, {"refreshSeconds", 10.0}, {"revenue", 0.002}}}};
}

// Starts the kit with the mediation provider, consents answered, and waits until the SDK is initialised.
class AppLovinKit {
public:
    // The sandbox settings and the provider's registration are in place before StartAll, so the
    // kit finds both while it starts. Two waits follow because the kit reports itself complete
    // before the mediation SDK, with its 0.3 s start, has finished.
    explicit AppLovinKit(const std::filesystem::path& dir, nlohmann::json sandbox, bool privacyGranted = true,
                         bool disableImpressionData = false)
        : launch(dir, AppLovinLocalConfiguration(disableImpressionData), false,
                 {{ConsentType::PrivacyPolicy, privacyGranted ? ConsentStatus::Granted : ConsentStatus::Denied},
                  {ConsentType::Analytics, ConsentStatus::Granted}}) {
        platform::SandboxSettings::SetOverride(platform::SandboxMediation::kSection, std::move(sandbox));
        AppLovinProvider::Register();
        launch.StartAll();
        EXPECT_TRUE(launch.RunUntil([] { return QXSDK::initializationComplete(); }, 5.0f));
        // gtest's ASSERT macros return from the function and can't be used in a constructor, so a
        // wrong provider type is just recorded here. That is why the tests assert provider
        // themselves before they dereference it.
        provider = dynamic_cast<AppLovinProvider*>(QXSDK::Instance()->adsProvider());
        EXPECT_NE(provider, nullptr);
        EXPECT_TRUE(launch.RunUntil([] { return platform::SandboxMediation::Instance().IsInitialized(); }, 2.0f));
    }

    platform::SandboxMediation& sdk() { return platform::SandboxMediation::Instance(); }
    // Engine frames of the mediation SDK's load calls of one format.
    std::vector<int64_t> LoadFrames(const char* format) {
        // A retry is recorded as one more load, so the gap between two neighbouring entries is the
        // time to the failure plus the wait before the retry. At 60 frames a second, a gap of 91
        // frames is about 1.51 s.
        std::vector<int64_t> out;
        for (const auto& row : launch.context.Get<platform::AnalyticsRecorder>().Rows("mediation", "load"))
            if (row.params["format"] == format) out.push_back(row.frame);
        return out;
    }

    KitLaunch launch;
    // Borrowed: the component belongs to the kit's object, so it must not be deleted here or used
    // once launch is gone.
    AppLovinProvider* provider = nullptr;
};

// gtest builds a new fixture for each test, so each gets its own directory. Tests that loop over
// cases make a further TempDir per round, so that one case doesn't start on the files of the one
// before.
class AppLovinProviderTest : public ::testing::Test {
protected:
    platform::test::TempDir dir;
};

TEST_F(AppLovinProviderTest, InitialisationPassesConsentAndKeysAndLoadsBothSlots) {
    AppLovinKit kit(dir.path(), AppLovinSandbox({}, {}));
    ASSERT_NE(kit.provider, nullptr);
    EXPECT_EQ(kit.provider->videoId, "rv-unit");
    EXPECT_EQ(kit.provider->interstitialId, "is-unit");
    EXPECT_TRUE(kit.provider->consent);
    EXPECT_TRUE(kit.sdk().hasUserConsent());
    EXPECT_FALSE(kit.sdk().doNotSell());
    EXPECT_TRUE(platform::SandboxFacebook::DataProcessingOptions().has_value());
    EXPECT_TRUE(KitLaunch::Exists(AdImpressionTracker::ObjectName));
    // The id is checked for content first, because two empty ids would also pass the comparison
    // with the attribution SDK's id.
    EXPECT_FALSE(kit.sdk().userId().empty());
    EXPECT_EQ(kit.sdk().userId(), platform::SandboxAttribution::getInstance().getAppsFlyerId());
    // The first loads start once the SDK is up and take 0.1 s, so 0.3 s is enough for both slots
    // to fill without any call from the test.
    kit.launch.RunSeconds(0.3f);
    EXPECT_TRUE(kit.provider->IsVideoAvailable("any"));
    EXPECT_TRUE(kit.provider->IsInterstitialReady("any"));
    // The SDK key is a secret: no log line and no recorded call carries it.
    EXPECT_FALSE(kit.launch.log.Contains(platform::LogType::Log, "max-sdk-key"));
    // dump() writes out the whole parameter object, so the key would be found in a nested value
    // too, in the calls to any of the recorded SDKs.
    for (const auto& row : kit.launch.Rows()) EXPECT_EQ(row.params.dump().find("max-sdk-key"), std::string::npos);
}

// Denies the privacy policy while analytics stays granted, which shows that the two flags follow
// the privacy answer and not consent in general. The test above covers the opposite values.
TEST_F(AppLovinProviderTest, WithoutPrivacyConsentTheSdkIsToldNotToSell) {
    AppLovinKit kit(dir.path(), AppLovinSandbox({}, {}), false);
    ASSERT_NE(kit.provider, nullptr);
    EXPECT_FALSE(kit.sdk().hasUserConsent());
    EXPECT_TRUE(kit.sdk().doNotSell());
}

// The fill sequence scripts six rewarded loads: three failures and a success, then, after the
// video is shown, a failure and a success. Interstitials get no fill at all here, so their own
// retries run alongside and must not disturb the rewarded count.
TEST_F(AppLovinProviderTest, FailedLoadsRetryAfterAGrowingWaitThatASuccessResets) {
    AppLovinKit kit(dir.path(),
                    AppLovinSandbox({{"fillSequence", {false, false, false, true, false, true}}, {"watchSeconds", 1.0}},
                                    {{"fillRate", 0.0}}));
    ASSERT_NE(kit.provider, nullptr);
    int cachedFails = 0, cached = 0;
    // Added before any load is answered: the first one still needs 0.1 s after the SDK came up, so
    // the first failure is counted too.
    auto f = kit.provider->VideoCachedFailEvent().Add([&] { ++cachedFails; });
    auto s = kit.provider->VideoCachedSuccessfulEvent().Add([&] { ++cached; });
    // Failures arrive at about 0.1, 1.61 and 3.71 s; the fourth load starts at 6.54 s and fills at
    // 6.64 s. Seven seconds covers this with little to spare, so a longer load delay or wait needs
    // a longer run.
    kit.launch.RunSeconds(7.0f);
    EXPECT_EQ(cachedFails, 3);
    EXPECT_EQ(cached, 1);
    // The counter is back at zero as soon as the load succeeds, before the video is shown.
    EXPECT_EQ(kit.provider->retryAttempt, 0.0f);
    ASSERT_TRUE(kit.provider->IsVideoAvailable(""));

    kit.provider->ShowVideo("shop");
    kit.launch.RunSeconds(5.0f);  // closes after 1 s, the next load fails, the retry waits 1.41 s again
    std::vector<int64_t> frames = kit.LoadFrames("rewarded");
    // Four loads up to the first fill, one after the video closes and one retry. The gap between
    // the fourth and fifth is left unchecked, since it depends on when the video was shown and
    // closed and not on a retry wait.
    ASSERT_EQ(frames.size(), 6u);
    // Each wait starts when the failure arrives, 0.1 s after the load; frames are 1/60 s.
    const double waits[] = {std::pow(2.0, 0.5), 2.0, std::pow(2.0, 1.5)};
    // The nth wait is 2 to the power n/2 seconds: 1.41, 2 and 2.83. With the 0.1 s load the gaps
    // are about 1.51, 2.1 and 2.93 s, and the tolerance of 0.05 s allows three frames of rounding.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR((frames[i + 1] - frames[i]) / 60.0, 0.1 + waits[i], 0.05) << "retry " << i + 1;
    EXPECT_NEAR((frames[5] - frames[4]) / 60.0, 0.1 + waits[0], 0.05) << "after a success the sequence restarts";
    // The fourth step of the same formula, 2 to the power 2. It is asked of the function directly,
    // as the run above resets after three failures.
    EXPECT_EQ(AppLovinProvider::RetryDelaySeconds(4), 4.0);
}

// Follows one interstitial from show to close and on to the next load, then checks its impression
// event and revenue total. The second half shows that a call without a cached ad leaves the
// provider's state as it was.
TEST_F(AppLovinProviderTest, InterstitialCycleRaisesItsEventsAndCachesTheNextOne) {
    AppLovinKit kit(dir.path(), AppLovinSandbox({}, {{"watchSeconds", 2.0}, {"revenue", 0.05}}));
    ASSERT_NE(kit.provider, nullptr);
    // The first interstitial is loaded before the handlers are added, so the "request" seen later
    // belongs to the load that follows the close.
    kit.launch.RunSeconds(0.3f);
    std::vector<std::string> seen;
    auto d =
        kit.provider->InterstitialDisplayEvent().Add([&](const std::string& p) { seen.push_back("display " + p); });
    auto e = kit.provider->EndOfAdEvent().Add([&] { seen.push_back("end"); });
    auto r = kit.provider->GetInterstitialRequestEvent().Add([&] { seen.push_back("request"); });
    kit.provider->ShowAdWithLocation("level_end");
    EXPECT_TRUE(kit.provider->isAdShow);
    EXPECT_EQ(kit.provider->lastInterstitialPlacement, "level_end");
    // The ad closes after 2 s and its replacement is loaded 0.1 s later, so by 2.5 s the cycle is
    // complete and another ad is cached.
    kit.launch.RunSeconds(2.5f);
    // The order matters: the end of the ad is raised before the next one is requested.
    EXPECT_EQ(seen, (std::vector<std::string>{"display level_end", "end", "request"}));
    EXPECT_FALSE(kit.provider->isAdShow);

    auto impressions = kit.launch.Params("firebase", "ad_impression");
    ASSERT_EQ(impressions.size(), 1u);
    const nlohmann::json& p = impressions[0]["params"];
    EXPECT_EQ(p["ad_platform"], "appLovinMAX");
    EXPECT_EQ(p["ad_source"], "SandboxNetwork");
    // ad_format carries the placement passed to ShowAdWithLocation, not the kind of ad; the unit
    // is in ad_unit_name. Reports that read this event depend on that mapping.
    EXPECT_EQ(p["ad_format"], "level_end");
    EXPECT_EQ(p["ad_unit_name"], "is-unit");
    EXPECT_EQ(p["currency"], "USD");
    EXPECT_DOUBLE_EQ(p["value"].get<double>(), 0.05);
    EXPECT_NEAR(kit.provider->impressionTracker->lifetimeRevenue, 0.05, 1e-12);

    // Not ready: nothing is shown and nothing is raised.
    kit.sdk().ShowInterstitial("is-unit", "drain");  // use up the cached one behind the provider's back
    kit.sdk().CloseFullScreenAd();
    seen.clear();
    auto fail = kit.provider->AdFailEvent().Add([&] { seen.push_back("fail"); });
    ASSERT_FALSE(kit.provider->IsInterstitialReady("x"));
    kit.provider->ShowAdWithLocation("x");
    // Two frames are about 0.03 s, less than the 0.1 s a load takes, so no fresh ad can arrive and
    // change the outcome.
    kit.launch.context.RunFrames(2);
    EXPECT_FALSE(kit.provider->isAdShow);
    // The placement is stored just for an ad that is really shown, so "x" must not replace the one
    // from the earlier show.
    EXPECT_EQ(kit.provider->lastInterstitialPlacement, "level_end");
}

// Starts the kit by hand because AppLovinKit takes no extra configuration entries. With
// manual_interstitial_caching set, the interstitial slot stays empty until
// StartCachingInterstitial is called.
TEST_F(AppLovinProviderTest, StartCachingInterstitialOnlyActsWithManualCaching) {
    auto local = AppLovinLocalConfiguration();
    local["manual_interstitial_caching"] = "TRUE";
    KitLaunch launch(
        dir.path(), local, false,
        {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Granted}});
    platform::SandboxSettings::SetOverride(platform::SandboxMediation::kSection, AppLovinSandbox({}, {}));
    AppLovinProvider::Register();
    launch.StartAll();
    ASSERT_TRUE(launch.RunUntil([] { return platform::SandboxMediation::Instance().IsInitialized(); }, 6.0f));
    auto* provider = dynamic_cast<AppLovinProvider*>(QXSDK::Instance()->adsProvider());
    ASSERT_NE(provider, nullptr);
    // Half a second is five times the load delay, so an automatic load would have filled the slot
    // by now and the check for an empty one means something.
    launch.RunSeconds(0.5f);
    EXPECT_FALSE(provider->autoInterstitialCaching);
    EXPECT_FALSE(provider->IsInterstitialReady(""));
    provider->StartCachingInterstitial();
    launch.RunSeconds(0.3f);
    EXPECT_TRUE(provider->IsInterstitialReady(""));
}

// watchSeconds is the moment of the close, counted from the show. At 3.0 the 2 s video has played
// through; at 1.0 it is cut off and earns no reward.
struct AppLovinRewardCase {
    const char* name;
    double watchSeconds;  // the video lasts 2 s
    bool success;
};

// The result waits 0.5 s after the close. For the early close at 1.0 s, the test looks at 1.2 s
// and finds just the display, then at 1.6 s and finds "canceled", which came at 1.5 s. The full
// view shifts this by two seconds: close at 3.0, result at 3.5, last look at 3.6.
TEST_F(AppLovinProviderTest, RewardedResultComesHalfASecondAfterTheCloseAndOnlyForAFullView) {
    const AppLovinRewardCase cases[] = {{"watched", 3.0, true}, {"closed early", 1.0, false}};
    for (const auto& c : cases) {
        platform::test::TempDir caseDir;
        AppLovinKit kit(caseDir.path(),
                        AppLovinSandbox({{"durationSeconds", 2.0}, {"watchSeconds", c.watchSeconds}}, {}));
        ASSERT_NE(kit.provider, nullptr);
        kit.launch.RunSeconds(0.3f);
        std::vector<std::string> seen;
        auto d = kit.provider->VideoDisplayEvent().Add([&](const std::string& p) { seen.push_back("display " + p); });
        auto ok = kit.provider->VideoSuccessEvent().Add([&] { seen.push_back("success"); });
        auto no = kit.provider->VideoCaneceledEvent().Add([&] { seen.push_back("canceled"); });
        kit.provider->ShowVideo("revive");
        EXPECT_TRUE(kit.provider->IsVideoShowed());
        kit.launch.RunSeconds(static_cast<float>(c.watchSeconds) + 0.2f);
        EXPECT_FALSE(kit.provider->IsVideoShowed()) << c.name;
        EXPECT_EQ(seen, std::vector<std::string>{"display revive"}) << c.name << ": no result before 0.5 s";
        kit.launch.RunSeconds(0.4f);
        EXPECT_EQ(seen, (std::vector<std::string>{"display revive", c.success ? "success" : "canceled"})) << c.name;
        // Cleared whatever the outcome, so a reward earned by one video can't be credited to the
        // next.
        EXPECT_FALSE(kit.provider->wasRewarded);
    }
}

// The first load fills and the second fails. "first" closes 0.5 s after its show, the next load
// has failed by 0.6 s and its retry waits another 1.41 s, so at 0.7 s there is no video to show.
TEST_F(AppLovinProviderTest, VideoShownWhileUnavailableFailsNextFrameWithThePlacementAsked) {
    AppLovinKit kit(dir.path(), AppLovinSandbox({{"watchSeconds", 0.5}, {"fillSequence", {true, false}}}, {}));
    ASSERT_NE(kit.provider, nullptr);
    kit.launch.RunSeconds(0.3f);
    kit.provider->ShowVideo("first");
    kit.launch.RunSeconds(0.7f);
    ASSERT_FALSE(kit.provider->IsVideoAvailable(""));
    std::vector<std::string> failures;
    auto f = kit.provider->VideoFailEvent().Add([&](const std::string& p) { failures.push_back(p); });
    kit.provider->ShowVideo("second");
    // The failure is not raised inside ShowVideo but on the next frame, so callers get control
    // back first. It names "second", the placement of the refused call, not the one last shown.
    EXPECT_TRUE(failures.empty());
    kit.launch.context.RunFrame();
    EXPECT_EQ(failures, std::vector<std::string>{"second"});
    EXPECT_FALSE(kit.provider->IsVideoShowed());
}

TEST_F(AppLovinProviderTest, BannerShowsHidesAndReportsClicksWithItsUnit) {
    AppLovinKit kit(dir.path(), AppLovinSandbox({}, {}));
    ASSERT_NE(kit.provider, nullptr);
    std::vector<std::string> seen;
    auto s = kit.provider->BannerShowEvent().Add([&] { seen.push_back("show"); });
    auto h = kit.provider->BannerHideEvent().Add([&] { seen.push_back("hide"); });
    auto c = kit.provider->ClickOnBannerEvent().Add([&](const std::string& unit) { seen.push_back("click " + unit); });
    kit.provider->ShowBanner();
    EXPECT_TRUE(kit.sdk().IsBannerShowing("banner-unit"));
    // Gives the banner's 0.1 s load time to finish, so its impression is counted before the click
    // and the hide.
    kit.launch.RunSeconds(0.2f);
    kit.sdk().ClickBanner("banner-unit");
    kit.provider->HideBanner();
    EXPECT_FALSE(kit.sdk().IsBannerShowing("banner-unit"));
    EXPECT_EQ(seen, (std::vector<std::string>{"show", "click banner-unit", "hide"}));
    // Exactly one impression of 0.002: the run is far shorter than the 10 s refresh, which would
    // bring another.
    EXPECT_NEAR(kit.provider->impressionTracker->lifetimeRevenue, 0.002, 1e-12);
}

// The last two arguments grant privacy and disable impression data. The analytics event is still
// sent, while the running revenue total and the floor stay at zero.
TEST_F(AppLovinProviderTest, DisabledImpressionDataStillLogsTheImpressionButKeepsTheTotal) {
    AppLovinKit kit(dir.path(), AppLovinSandbox({}, {{"watchSeconds", 0.5}, {"revenue", 0.5}}), true, true);
    ASSERT_NE(kit.provider, nullptr);
    kit.launch.RunSeconds(0.3f);
    kit.provider->ShowAdWithLocation("menu");
    kit.launch.RunSeconds(1.0f);
    EXPECT_EQ(kit.launch.Params("firebase", "ad_impression").size(), 1u);
    EXPECT_EQ(kit.provider->impressionTracker->lifetimeRevenue, 0.0);
    EXPECT_EQ(kit.provider->impressionTracker->actualFloor, 0);
    // Not even a zero is saved, so the stored preferences hold no trace of the total.
    EXPECT_FALSE(platform::Prefs::HasKey(AdImpressionTracker::LifetimeRevenueKey));
}

// Both formats load normally but fail when shown. Each failure must clear its showing flag within
// a frame, raise its event and start a new load, or the slot would stay blocked or empty.
TEST_F(AppLovinProviderTest, FailuresToDisplayReportAndLoadTheNextAd) {
    AppLovinKit kit(dir.path(), AppLovinSandbox({{"showFails", true}}, {{"showFails", true}}));
    ASSERT_NE(kit.provider, nullptr);
    kit.launch.RunSeconds(0.3f);
    std::vector<std::string> seen;
    auto a = kit.provider->AdFailEvent().Add([&] { seen.push_back("ad fail"); });
    auto v = kit.provider->VideoFailEvent().Add([&](const std::string& p) { seen.push_back("video fail " + p); });
    auto i = kit.provider->InterstitialCachedSuccessfulEvent().Add([&] { seen.push_back("is cached"); });
    auto r = kit.provider->VideoCachedSuccessfulEvent().Add([&] { seen.push_back("rv cached"); });
    kit.provider->ShowAdWithLocation("pause");
    kit.launch.context.RunFrame();
    EXPECT_FALSE(kit.provider->isAdShow);
    kit.provider->ShowVideo("chest");
    kit.launch.context.RunFrame();
    EXPECT_FALSE(kit.provider->IsVideoShowed());
    kit.launch.RunSeconds(0.3f);
    // The handlers were added after the first loads, so both "cached" entries come from the
    // replacements. The interstitial's comes first because its load began a frame earlier and both
    // take 0.1 s.
    EXPECT_EQ(seen, (std::vector<std::string>{"ad fail", "video fail chest", "is cached", "rv cached"}));
    EXPECT_TRUE(kit.launch.Params("firebase", "ad_impression").empty());
}

TEST_F(AppLovinProviderTest, InterstitialLoadFailuresRetryWhateverTheCachingMode) {
    AppLovinKit kit(dir.path(), AppLovinSandbox({}, {{"fillRate", 0.0}}));
    ASSERT_NE(kit.provider, nullptr);
    kit.launch.RunSeconds(4.0f);  // fails at 0.1 s, 1.61 s and 3.71 s
    // The fourth load would start at about 6.54 s, 2.83 s after the third failure, so the 4 s run
    // ends with three loads and three counted failures.
    EXPECT_EQ(kit.provider->retryInterstitialAttempt, 3.0f);
    EXPECT_EQ(kit.LoadFrames("interstitial").size(), 3u);
    EXPECT_FALSE(kit.provider->IsInterstitialReady(""));
}

// The kit asks for its first banner as the provider is created, before the SDK is up: shown once it is, unless the
// banner was hidden again meanwhile.
TEST_F(AppLovinProviderTest, ABannerAskedForBeforeTheSdkIsUpShowsWhenItIs) {
    // AppLovinKit can't be used here, since its constructor waits until the SDK is up and the
    // moment under test would be past.
    for (const bool hiddenAgain : {false, true}) {
        SCOPED_TRACE(hiddenAgain ? "hidden again" : "asked for");
        platform::test::TempDir caseDir;
        KitLaunch launch(
            caseDir.path(), AppLovinLocalConfiguration(), false,
            {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Granted}});
        platform::SandboxSettings::SetOverride(platform::SandboxMediation::kSection, AppLovinSandbox({}, {}));
        AppLovinProvider::Register();
        launch.StartAll();
        ASSERT_TRUE(launch.RunUntil([] { return QXSDK::initializationComplete(); }, 10.0f));
        auto* provider = dynamic_cast<AppLovinProvider*>(QXSDK::Instance()->adsProvider());
        ASSERT_NE(provider, nullptr);
        platform::SandboxMediation& sdk = platform::SandboxMediation::Instance();
        // Guards the premise: the kit is complete but the SDK is still within its 0.3 s start. If
        // this stopped holding, the calls below would no longer come early and the test would
        // prove nothing.
        ASSERT_FALSE(sdk.IsInitialized());
        provider->ShowBanner();
        if (hiddenAgain) provider->HideBanner();
        ASSERT_TRUE(launch.RunUntil([&] { return sdk.IsInitialized(); }, 2.0f));
        launch.RunSeconds(0.3f);
        // The banner state follows the last request made before the start, and a banner hidden in
        // time must not log an impression either.
        EXPECT_EQ(sdk.IsBannerShowing("banner-unit"), !hiddenAgain);
        EXPECT_EQ(launch.Params("firebase", "ad_impression").empty(), hiddenAgain);
    }
}

// The Huawei build (its package name ends with ".huawei") gets its ads from the Huawei ads SDK, which needs no key:
// the configured units, or the SDK's test units in test mode; the mediation SDK is never touched.
TEST_F(AppLovinProviderTest, TheHuaweiBuildShowsAdsThroughTheHuaweiSdk) {
    // The unit ids are set in both rounds, so the test mode round shows that the SDK's test units
    // win over configured ones. AppLovinProvider is not registered; the package name, set before
    // StartAll, makes the kit choose HuaweiAdsService.
    for (const bool testMode : {false, true}) {
        SCOPED_TRACE(testMode ? "test mode" : "configured units");
        platform::test::TempDir caseDir;
        auto local = kLocalConfiguration;
        local["HUAWEI_ADS_INTERSTITIAL_ID"] = "hw-is";
        local["HUAWEI_ADS_VIDEO_ID"] = "hw-rv";
        local["HUAWEI_ADS_BANNER_ID"] = "hw-banner";
        local["HUAWEI_ADS_TEST_MODE"] = testMode ? "TRUE" : "FALSE";
        KitLaunch launch(
            caseDir.path(), local, false,
            {{ConsentType::PrivacyPolicy, ConsentStatus::Denied}, {ConsentType::Analytics, ConsentStatus::Granted}});
        platform::SandboxSettings::SetOverride(platform::SandboxDevice::kSection,
                                               {{"packageName", "com.halvane.dunmere.huawei"}});
        // The Huawei instance of the sandbox reads its own section, with the same layout as the
        // mediation one, so the same helper serves both.
        platform::SandboxSettings::SetOverride(platform::SandboxMediation::kHuaweiSection, AppLovinSandbox({}, {}));
        launch.StartAll();
        ASSERT_TRUE(launch.RunUntil([] { return QXSDK::initializationComplete(); }, 10.0f));
        auto* provider = dynamic_cast<HuaweiAdsService*>(QXSDK::Instance()->adsProvider());
        ASSERT_NE(provider, nullptr);
        EXPECT_TRUE(KitLaunch::Exists(HuaweiAdsService::ObjectName));
        EXPECT_EQ(provider->interstitialId, testMode ? HuaweiAdsService::TestInterstitialId : "hw-is");
        EXPECT_EQ(provider->videoId, testMode ? HuaweiAdsService::TestVideoId : "hw-rv");
        EXPECT_EQ(provider->bannerId, testMode ? HuaweiAdsService::TestBannerId : "hw-banner");
        platform::SandboxMediation& huawei = platform::SandboxMediation::Huawei();
        ASSERT_TRUE(launch.RunUntil(
            [&] { return provider->IsVideoAvailable("x") && provider->IsInterstitialReady("x"); }, 5.0f));
        EXPECT_FALSE(huawei.hasUserConsent()) << "non-personalised ads without the privacy consent";

        bool rewarded = false;
        // Subscribes and shows through QXSDK's static interface rather than the provider, so the
        // whole route is covered: kit, provider, SDK and the result back again.
        auto success = QXSDK::VideoSuccessEvent().Add([&] { rewarded = true; });
        QXSDK::ShowRewarded("vip_area_rewarded");
        ASSERT_TRUE(launch.RunUntil([&] { return rewarded; }, 10.0f));
        EXPECT_EQ(launch.Params("huawei_ads", "show").at(0)["adUnitId"], provider->videoId);
        EXPECT_EQ(launch.Params("firebase", "ad_video").size(), 1u) << "the display is tracked as any other";
        // No recorded mediation call at all, not even an initialisation, shows that the other SDK
        // stays out of this build.
        EXPECT_TRUE(launch.Rows("mediation").empty());
    }
}

}  // namespace
}  // namespace Halvane::HyperCasual::test
