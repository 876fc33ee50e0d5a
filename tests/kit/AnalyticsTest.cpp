// The kit's analytics: ad events with their parameters and the display milestones, failures only when the network
// answers, the tablet check, conversion data into user properties, and the game-facing wrappers.
#include <gtest/gtest.h>

#include "framework/core/Core.h"
#include "framework/core/ServiceRegistry.h"
#include "kit/AnalyticsTracker.h"
#include "kit/ICrashReportService.h"
#include "kit/KitServices.h"
#include "kit/QXSDK.h"
#include "kit/providers/AppsFlyerProvider.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxAttribution.h"
#include "platform/sdk/SandboxCrashlytics.h"
#include "platform/sdk/SandboxDevice.h"
#include "platform/sdk/SandboxFirebase.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/storage/Prefs.h"

namespace Halvane::HyperCasual::test {
namespace {

using platform::SandboxFirebase;
using platform::SandboxSettings;

// Gives every test its own engine context and log capture. The helpers look up the current context
// on each call, so inside a loop that opens a context per case they read that case's records and
// not the fixture's.
class KitAnalyticsTest : public ::testing::Test {
protected:
    KitAnalyticsTest() { platform::Debug::SetPrintToStderr(false); }

    AnalyticsTracker& Tracker() {
        return platform::GameObject::Create(AnalyticsTracker::ObjectName).AddComponent<AnalyticsTracker>();
    }
    // Names of the Firebase events recorded so far (user properties and consent left out).
    std::vector<std::string> Events() {
        // Names starting with "get" are dropped along with user properties and consent, so a test
        // can't use this helper to check an event named that way.
        std::vector<std::string> out;
        for (const auto& row :
             platform::EngineContext::Current().Get<platform::AnalyticsRecorder>().Rows(SandboxFirebase::kSink))
            if (row.name != "setUserProperty" && row.name != "setConsent" && row.name.rfind("get", 0) != 0)
                out.push_back(row.name);
        return out;
    }
    // Looks at the newest event of that name and gives a null value when there is none, so a
    // comparison with expected parameters fails cleanly instead of reading past the end.
    nlohmann::json LastParams(std::string_view name) {
        auto rows =
            platform::EngineContext::Current().Get<platform::AnalyticsRecorder>().Rows(SandboxFirebase::kSink, name);
        return rows.empty() ? nlohmann::json() : rows.back().params["params"];
    }
    // Replaces the sandbox device's settings. Call it after the context of the case is open and
    // before the tracker reads the device.
    void Device(nlohmann::json section) { SandboxSettings::SetOverride(platform::SandboxDevice::kSection, section); }

    platform::EngineContext ctx;
    platform::LogCapture log;
};

TEST_F(KitAnalyticsTest, DisplaysLogTheirTypeAndPlacementAndCountTowardsMilestones) {
    AnalyticsTracker& tracker = Tracker();
    tracker.TrackDisplay(AdType::rewarded, "vip_area_rewarded");
    EXPECT_EQ(Events(), (std::vector<std::string>{"ad", "ad_video"}));
    EXPECT_EQ(LastParams("ad"), (nlohmann::json{{"ad_type", "rewarded"}, {"ad_location", "vip_area_rewarded"}}));
    EXPECT_EQ(LastParams("ad_video"), (nlohmann::json{{"ad_location", "vip_area_rewarded"}}));

    tracker.TrackDisplay(AdType::interstitial, "dig_exit_interstitial");
    // A rewarded display logs two events and an interstitial one, which makes three in all. The
    // count that matters for milestones is kept per display, not per event.
    EXPECT_EQ(Events().size(), 3u) << "an interstitial logs only \"ad\"";
    EXPECT_EQ(LastParams("ad")["ad_type"], "interstitial");

    tracker.TrackDisplay(AdType::banner, "");
    EXPECT_EQ(Events().size(), 3u);
    // Two of the three displays so far were full-screen ads, and this stored number is what the
    // milestones below are measured against.
    EXPECT_EQ(platform::Prefs::GetInt(AnalyticsTracker::DisplayedAdsCountKey), 2) << "banners never count";

    tracker.TrackDisplay(AdType::interstitial, "a");
    tracker.TrackDisplay(AdType::interstitial, "b");
    auto sofar = Events();
    EXPECT_EQ(std::count(sofar.begin(), sofar.end(), "ads_5"), 0);
    // Displays a and b raised the stored count from 2 to 4, so this one makes it 5.
    tracker.TrackDisplay(AdType::interstitial, "c");  // the fifth
    EXPECT_EQ(Events().back(), "ads_5");
    tracker.TrackDisplay(AdType::rewarded, "d");
    auto events = Events();
    // The sixth display must not repeat the milestone: it is sent on reaching 5 exactly, not
    // whenever the count is 5 or more.
    EXPECT_EQ(std::count(events.begin(), events.end(), "ads_5"), 1);
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.rfind("ads_", 0) == 0; }),
              1);
}

TEST_F(KitAnalyticsTest, MilestonesFollowTheStoredLifetimeCount) {
    AnalyticsTracker& tracker = Tracker();
    // Each value is one short of a milestone, so a single display reaches it: 9 becomes 10 and
    // logs ads_10. Writing the stored count directly avoids hundreds of displays and shows that
    // the tracker reads it afresh each time.
    const int before[] = {9, 24, 49, 74, 99, 199};
    for (int count : before) {
        platform::Prefs::SetInt(AnalyticsTracker::DisplayedAdsCountKey, count);
        tracker.TrackDisplay(AdType::interstitial, "p");
        EXPECT_EQ(Events().back(), "ads_" + std::to_string(count + 1));
    }
    platform::Prefs::SetInt(AnalyticsTracker::DisplayedAdsCountKey, 200);
    tracker.TrackDisplay(AdType::interstitial, "p");
    // The milestone event follows "ad" in the log, so "ad" in last place means that none was sent.
    EXPECT_EQ(Events().back(), "ad") << "201 is no milestone";
}

TEST_F(KitAnalyticsTest, FillsAreLoggedForFullScreenAdsOnly) {
    AnalyticsTracker& tracker = Tracker();
    tracker.TrackFill(AdType::rewarded);
    tracker.TrackFill(AdType::banner);
    // One entry for two fills: the banner's leaves no trace.
    EXPECT_EQ(Events(), (std::vector<std::string>{"ad_fill"}));
    EXPECT_EQ(LastParams("ad_fill"), (nlohmann::json{{"ad_type", "rewarded"}}));
}

TEST_F(KitAnalyticsTest, FailuresAreLoggedOnlyWhenTheNetworkAnswers) {
    struct Case {
        const char* name;
        nlohmann::json device;
        bool logged;
    };
    const Case cases[] = {
        {"online", {{"networkReachable", true}, {"probeStatus", 204}}, true},
        {"offline", {{"networkReachable", false}}, false},
        {"error status", {{"networkReachable", true}, {"probeStatus", 503}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A context and log capture per case, opened inside the fixture's own, keep events, probes
        // and warnings of one case out of the next.
        platform::EngineContext caseCtx;
        platform::LogCapture caseLog;
        Device(c.device);
        AnalyticsTracker& tracker = Tracker();
        tracker.TrackAdFail(AdType::rewarded, "dynamite_rewarded");
        tracker.TrackAdFail(AdType::banner, "x");
        EXPECT_TRUE(Events().empty()) << "never inside the call";
        // The failure waits for a network probe, so time has to pass before the event can appear.
        // Half a second is enough for the sandbox to answer.
        caseCtx.RunSeconds(0.5f);
        EXPECT_EQ(Events(), c.logged ? std::vector<std::string>{"ad_fail"} : std::vector<std::string>{});
        if (c.logged) {
            EXPECT_EQ(LastParams("ad_fail"),
                      (nlohmann::json{{"ad_type", "rewarded"}, {"ad_location", "dynamite_rewarded"}}));
        }
        // The warning and the event exclude each other. An answer with status 503 is treated like
        // no connection at all, so being reachable is not sufficient.
        EXPECT_EQ(caseLog.Contains(platform::LogType::Warning, "No internet connection"), !c.logged);
        // The probe is attempted even when the device is offline, so the count is one in all three
        // cases.
        EXPECT_EQ(caseCtx.Get<platform::AnalyticsRecorder>().Count(platform::SandboxDevice::kSink, "GET"), 1)
            << "one probe: banners are not reported";
    }
}

TEST_F(KitAnalyticsTest, NoTabletIsLoggedOnceOnPhonesAndNeverOnTablets) {
    struct Case {
        const char* name;
        nlohmann::json device;
        bool phone;
    };
    // 6.9 and 7.0 inch diagonals: 3 x 4 proportions at 100 dpi give 5 x the side in inches.
    const Case cases[] = {
        {"6.9 inch", {{"widthPixels", 414}, {"heightPixels", 552}, {"xdpi", 100}, {"ydpi", 100}}, true},
        {"7.0 inch", {{"widthPixels", 420}, {"heightPixels", 560}, {"xdpi", 100}, {"ydpi", 100}}, false},
        {"unreadable metrics", {{"xdpi", 0}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::EngineContext caseCtx;
        Device(c.device);
        AnalyticsTracker& tracker = Tracker();
        EXPECT_EQ(tracker.IsTablet(), !c.phone);
        tracker.TrackNoTablet();
        tracker.TrackNoTablet();
        EXPECT_EQ(caseCtx.Get<platform::AnalyticsRecorder>().Count(SandboxFirebase::kSink, "no_tablet"),
                  c.phone ? 1 : 0);
        // The stored flag is what stops the second call from logging again. On a tablet it stays
        // unset.
        EXPECT_EQ(platform::Prefs::GetInt(SandboxFirebase::LogOnceKey("no_tablet")), c.phone ? 1 : 0);
    }
    EXPECT_NEAR(AnalyticsTracker::DiagonalInches(414, 552, 100, 100), 6.9, 1e-9);
}

class AppsFlyerProviderTest : public KitAnalyticsTest {
protected:
    // Order matters here. The sandbox answers must be in place and the handler attached before
    // Initialize starts the request, otherwise the test could miss an announcement. The counter
    // restarts on each call, so loops can build one provider per case.
    AppsFlyerProvider& Provider(nlohmann::json attribution) {
        SandboxSettings::SetOverride(platform::SandboxAttribution::kSection, attribution);
        auto& provider = platform::GameObject::Create(AppsFlyerProvider::ObjectName).AddComponent<AppsFlyerProvider>();
        receivedCount = 0;
        received = provider.ReceivedConversionData().Add([this] { ++receivedCount; });
        provider.Initialize("com.halvane.dunmere", "dev-key");
        return provider;
    }
    int receivedCount = 0;
    platform::Subscription received;
};

TEST_F(AppsFlyerProviderTest, ConversionDataBecomesTheNetworkAndCampaignProperties) {
    struct Case {
        const char* name;
        nlohmann::json data;
        std::string network;   // user property and stored source; "" for none
        std::string campaign;  // "" for none
    };
    // The status decides first: an organic install ignores the media source even if one is given,
    // and a non-organic one without a source is also filed as organic. Without a status no network
    // is set, yet the campaign is still passed on, so the two properties are independent.
    const Case cases[] = {
        {"non-organic",
         {{"af_status", "Non-organic"}, {"media_source", "net_a"}, {"campaign", "spring"}},
         "net_a",
         "spring"},
        {"non-organic without source", {{"af_status", "Non-organic"}}, "organic", ""},
        {"organic", {{"af_status", "Organic"}, {"media_source", "net_a"}}, "organic", ""},
        {"no status", {{"campaign", "c1"}}, "", "c1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::EngineContext caseCtx;
        AppsFlyerProvider& provider = Provider({{"conversionDelaySeconds", 0.5}, {"conversionData", c.data}});
        EXPECT_FALSE(provider.HasConversionData());
        // Just past the configured delay of 0.5 s, so the data has arrived.
        caseCtx.RunSeconds(0.6f);
        EXPECT_TRUE(provider.HasConversionData());
        EXPECT_EQ(receivedCount, 1);
        EXPECT_EQ(SandboxFirebase::UserProperty("ad_network"), c.network);
        EXPECT_EQ(platform::Prefs::GetString(AppsFlyerProvider::AdSourceKey), c.network);
        EXPECT_EQ(SandboxFirebase::UserProperty("campaign"), c.campaign);
        // Takes the total to 10.6 s, beyond the point at which waiting would have been given up.
        caseCtx.RunSeconds(10.0f);
        EXPECT_EQ(receivedCount, 1) << "the timeout does nothing once data has arrived";
    }
}

TEST_F(AppsFlyerProviderTest, LateDataAfterTheTimeoutWinsAndBothAnnounce) {
    AppsFlyerProvider& provider =
        Provider({{"conversionDelaySeconds", 12.0},
                  {"conversionData", {{"af_status", "Non-organic"}, {"media_source", "net_b"}}}});
    // The timeout lies between 9.9 s and 10.1 s after Initialize, so the two steps bracket it
    // closely.
    ctx.RunSeconds(9.9f);
    EXPECT_EQ(receivedCount, 0);
    ctx.RunSeconds(0.2f);
    EXPECT_EQ(receivedCount, 1);
    // True although no real data has come yet: after the timeout, "has data" means that waiting is
    // over, with "unknown" as the network.
    EXPECT_TRUE(provider.HasConversionData());
    EXPECT_EQ(SandboxFirebase::UserProperty("ad_network"), "unknown");
    // At 12.1 s the real answer arrives, replaces "unknown" and is announced again. Listeners must
    // therefore cope with being called twice.
    ctx.RunSeconds(2.0f);
    EXPECT_EQ(receivedCount, 2);
    EXPECT_EQ(SandboxFirebase::UserProperty("ad_network"), "net_b");
}

TEST_F(AppsFlyerProviderTest, FailedOrBrokenConversionDataStillReleasesWaiters) {
    AppsFlyerProvider& provider = Provider({{"conversionDelaySeconds", 0.2}, {"conversionError", "network down"}});
    ctx.RunSeconds(0.3f);
    // An error releases waiters at once, without waiting for the timeout, and leaves "unknown" as
    // the network.
    EXPECT_EQ(receivedCount, 1);
    EXPECT_EQ(SandboxFirebase::UserProperty("ad_network"), "unknown");

    // Calls the callback directly with text that can't be parsed. It must log a warning and still
    // announce, because anything waiting for conversion data would otherwise hang.
    provider.onConversionDataSuccess("{not json");
    EXPECT_EQ(receivedCount, 2);
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "AppsFlyerProvider :: onConversionDataSuccess :: "));
    EXPECT_TRUE(log.Contains("START APPS FLYER INITIALIZE "));
    EXPECT_TRUE(log.Contains("END APPS FLYER INITIALIZE "));
    auto init = ctx.Get<platform::AnalyticsRecorder>().Rows(platform::SandboxAttribution::kSink, "initSDK");
    ASSERT_EQ(init.size(), 1u);
    // Searches the whole recorded entry, so the key is caught under whatever parameter name it
    // might appear.
    EXPECT_EQ(init[0].params.dump().find("dev-key"), std::string::npos) << "the dev key is never recorded";
}

// Crash reporting is the host's service: nothing reaches it before the host is up.
TEST_F(KitAnalyticsTest, GameFacingWrappersReachAnalyticsAndCrashReporting) {
    // No host is running yet, so this message has nowhere to go. The log count further down proves
    // that it is dropped and not kept for later delivery.
    QXSDK::CrashlyticsLogMessage("before the host");
    auto registry = std::make_shared<Tessaril::ServiceRegistry>();
    // The kit's services join the same registry as the core ones before the host starts, so that
    // the crash service can be looked up as soon as Initialize returns.
    registry->RegisterCoreServices();
    KitServices::Register(*registry);
    Tessaril::Core::SetServiceRegistry(registry);
    Tessaril::Core::Initialize();
    ASSERT_NE(Tessaril::Core::GetService<ICrashReportService>(), nullptr);

    QXSDK::SendEvent("level_start");
    QXSDK::SendEvent("level_end", {{"level", 3}, {"result", "win"}});
    QXSDK::SetProperty("player_type", "digger");
    QXSDK::CrashlyticsSetCustomKey("map", "desert");
    QXSDK::CrashlyticsSetCustomKey("coins", 1500LL);
    QXSDK::CrashlyticsSetCustomKey("tutorial_done", true);
    QXSDK::CrashlyticsLogMessage("entered dig site");
    // Switched off before the exception is logged, so the entry below is still recorded but marked
    // as not collected.
    QXSDK::SetCrashlyticsCollectionEnabled(false);
    QXSDK::CrashlyticsLogException(std::runtime_error("boom"));

    EXPECT_EQ(Events(), (std::vector<std::string>{"level_start", "level_end"}));
    EXPECT_EQ(LastParams("level_end"), (nlohmann::json{{"level", 3}, {"result", "win"}}));
    EXPECT_EQ(SandboxFirebase::UserProperty("player_type"), "digger");
    // Numbers and booleans are stored as text. The whole map is compared, so an extra key would
    // fail the test as well.
    EXPECT_EQ(platform::SandboxCrashlytics::CustomKeys(),
              (std::map<std::string, std::string, std::less<>>{
                  {"coins", "1500"}, {"map", "desert"}, {"tutorial_done", "true"}}));
    auto exception =
        ctx.Get<platform::AnalyticsRecorder>().Rows(platform::SandboxCrashlytics::kSink, "recordException");
    ASSERT_EQ(exception.size(), 1u);
    EXPECT_EQ(exception[0].params["exception"], "boom");
    EXPECT_EQ(exception[0].params["collected"], false);
    const auto logs = ctx.Get<platform::AnalyticsRecorder>().Rows(platform::SandboxCrashlytics::kSink, "log");
    // Two messages were sent and one arrived: the one logged after the host came up.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].params.dump().find("before the host"), std::string::npos);

    // The first name uses a prefix that Firebase reserves and the second starts with a digit. Both
    // are refused without an exception, so the event count stays at two.
    QXSDK::SendEvent("firebase_reserved");
    QXSDK::SendEvent("2fast");
    EXPECT_EQ(Events().size(), 2u) << "names the SDK refuses are dropped";
}

}  // namespace
}  // namespace Halvane::HyperCasual::test
