// The kit's start-up over the real consent service and the sandbox SDKs: which providers come up for each consent
// answer and in what order, the waits before ads, and the kit's life across pauses and destruction.
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "kit/AnalyticsTracker.h"
#include "kit/FirebaseManager.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/IPushMessagingService.h"
#include "kit/providers/AppsFlyerProvider.h"
#include "platform/app/Application.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/SandboxCrashlytics.h"
#include "platform/sdk/SandboxMessaging.h"
#include "support/TempDir.h"

namespace Halvane::HyperCasual::test {
namespace {

using privacy::ConsentStatus;
using privacy::ConsentType;

// Each test starts the kit under one combination of consent, local configuration and sandbox
// behaviour, and reads from the analytics log which SDKs were called and when. These three sinks
// cover attribution, remote configuration and ads, whose relative order is the main subject.
// Consent is either stored before the launch, so it is known once the host is up, or left to a
// popup that answers later or not at all. Sandbox overrides go between building the launch and
// starting it, since the constructor sets defaults for the same sections. Timing tests measure
// from the moment StartAll returns.
const std::vector<std::string> kStartSinks = {"appsflyer", "remote_config", "ads_provider"};

class QXSDKStartupTest : public ::testing::Test {
protected:
    platform::test::TempDir dir;
};

TEST_F(QXSDKStartupTest, NothingButTheBannerPathStartsWhileAnalyticsConsentIsPending) {
    KitLaunch launch(dir.path(), kLocalConfiguration, /*popupNeverAnswered=*/true);
    launch.StartAll();
    // Longer than the 10 s attribution timeout, so that timeout is shown not to start anything
    // either while consent is pending.
    launch.RunSeconds(15.0f);

    ASSERT_NE(QXSDK::Instance(), nullptr);
    // The tracker and the Firebase manager come up without an answer; the objects that depend on
    // consent must not exist yet.
    EXPECT_TRUE(KitLaunch::Exists("AnalyticsTracker"));
    EXPECT_TRUE(KitLaunch::Exists("FirebaseManager"));
    EXPECT_FALSE(KitLaunch::Exists("AppsFlyerProvider"));
    EXPECT_FALSE(KitLaunch::Exists("FirebaseRemoteConfig"));
    EXPECT_FALSE(QXSDK::initializationComplete());
    EXPECT_TRUE(launch.Timeline(kStartSinks).empty()) << "no attribution, remote config or ads without an answer";
    // Unknown is a state of its own: a denial gives Withheld, so a pending answer is not treated
    // as a refusal.
    EXPECT_EQ(platform::SandboxFirebase::AnalyticsConsent(), platform::SandboxFirebase::Consent::Unknown);
}

// The popup answers one second after the host starts: until then nothing starts; then attribution, Firebase
// consent, remote configuration and, after the first fetch (the local configuration waits for it), the provider.
TEST_F(QXSDKStartupTest, GrantedConsentBringsProvidersUpInOrder) {
    auto local = kLocalConfiguration;
    // Makes the provider's Initialize wait for the first fetch, which fixes its place at the end
    // of the expected list.
    local["initialize_after_remote_config"] = "TRUE";
    KitLaunch launch(dir.path(), local);
    launch.StartAll();
    // Half a second is before the popup's answer at one second.
    launch.RunSeconds(0.5f);
    EXPECT_FALSE(KitLaunch::Exists("AppsFlyerProvider"));
    EXPECT_TRUE(launch.Timeline(kStartSinks).empty());

    ASSERT_TRUE(launch.RunUntil([] { return QXSDK::initializationComplete(); }, 10.0f));
    // Two more frames give a late or repeated call the chance to appear, and the exact comparison
    // below would then fail.
    launch.context.RunFrames(2);
    // The list must match in full. The uninstall token follows directly after start because the
    // push token was already known by then; the push-token test covers the late case. SetConsent
    // and setAdditionalData stand before Initialize, so the provider has its consent when it
    // initialises. The recording provider would also log StartCachingInterstitial, and its absence
    // shows that the kit does not call it here.
    EXPECT_EQ(
        launch.Timeline(kStartSinks),
        (std::vector<std::string>{"appsflyer:initSDK", "appsflyer:setCustomerUserId", "appsflyer:start",
                                  "appsflyer:updateServerUninstallToken", "remote_config:initialize",
                                  "remote_config:OnInitializeSucceeded", "remote_config:fetch", "remote_config:served",
                                  "remote_config:OnFetchSucceeded", "ads_provider:SetConsent",
                                  "appsflyer:setAdditionalData", "ads_provider:Initialize"}));
    QXSDK* kit = QXSDK::Instance();
    ASSERT_NE(kit->appsFlyer(), nullptr);
    EXPECT_TRUE(kit->appsFlyer()->hasGdprConsent);
    EXPECT_TRUE(kit->fConsent());
    EXPECT_EQ(platform::SandboxFirebase::AnalyticsConsent(), platform::SandboxFirebase::Consent::Granted);
    EXPECT_TRUE(platform::SandboxCrashlytics::IsCollectionEnabled());
    EXPECT_EQ(launch.Params("ads_provider", "SetConsent").at(0)["hasConsent"], true);
    EXPECT_EQ(launch.Params("ads_provider", "Initialize").at(0)["autoInterstitialCaching"], true);
    EXPECT_EQ(launch.Params("appsflyer", "setAdditionalData").at(0)["data"], (nlohmann::json{{"mediation", "AL"}}));
    EXPECT_EQ(launch.Params("appsflyer", "initSDK").at(0)["appId"], "com.halvane.dunmere");
    // The app instance id (asked for at start) arrived before attribution started, so it is the customer id.
    ASSERT_FALSE(FirebaseManager::AppInstanceId().empty());
    EXPECT_EQ(platform::SandboxAttribution::getInstance().customerUserId(), FirebaseManager::AppInstanceId());
    EXPECT_EQ(launch.Params("remote_config", "initialize").at(0)["minimumFetchIntervalSeconds"], 3600);
    // The default of 1 makes a missing key fail. The stored 0 makes the next launch a later
    // session, while isFirstSession still reports true for this one, so the kit must read the key
    // before it overwrites it.
    EXPECT_EQ(platform::Prefs::GetInt(QXSDK::FirstSessionKey, 1), 0);
    EXPECT_TRUE(kit->isFirstSession());
}

// Denied analytics still starts attribution (without consent) and remote configuration, with Firebase told
// consent is withheld and crash collection off; the provider's consent follows the privacy policy.
TEST_F(QXSDKStartupTest, DeniedAnalyticsStillStartsAttributionAndRemoteConfigWithoutConsent) {
    // The two answers are opposite on purpose, which shows which one each provider follows:
    // attribution gets false from Analytics, and the ads provider gets true from PrivacyPolicy.
    KitLaunch launch(
        dir.path(), kLocalConfiguration, false,
        {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Denied}});
    launch.StartAll();
    ASSERT_TRUE(launch.RunUntil([] { return QXSDK::initializationComplete(); }, 5.0f));
    QXSDK* kit = QXSDK::Instance();
    ASSERT_NE(kit->appsFlyer(), nullptr);
    EXPECT_FALSE(kit->appsFlyer()->hasGdprConsent);
    EXPECT_EQ(platform::SandboxFirebase::AnalyticsConsent(), platform::SandboxFirebase::Consent::Withheld);
    EXPECT_FALSE(platform::SandboxCrashlytics::IsCollectionEnabled());
    EXPECT_TRUE(KitLaunch::Exists("FirebaseRemoteConfig"));
    EXPECT_EQ(launch.Params("ads_provider", "SetConsent").at(0)["hasConsent"], true);
    EXPECT_EQ(launch.Params("firebase", "setConsent").size(), 1u) << "Firebase consent is applied once";
}

// A kit started before the host learns the stored answers when the host reports it has started.
TEST_F(QXSDKStartupTest, KitStartedBeforeTheHostStartsProvidersWhenTheHostIsUp) {
    KitLaunch launch(
        dir.path(), kLocalConfiguration, false,
        {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Granted}});
    QXSDK::StartQXSDK();
    // The answers already lie in the preferences, but without the host the kit does not act on
    // them, however long it runs.
    launch.RunSeconds(1.0f);
    EXPECT_FALSE(KitLaunch::Exists("AppsFlyerProvider"));
    launch.Start();
    // The launch is not run between Start and this check, so the provider must exist by the time
    // Start returns.
    EXPECT_TRUE(KitLaunch::Exists("AppsFlyerProvider"));
    EXPECT_TRUE(launch.RunUntil([] { return QXSDK::initializationComplete(); }, 5.0f));
}

// One way the remote configuration can end without values, and whether ads may still initialise
// after it.
struct FetchCase {
    const char* name;
    // Replaces the whole remote-config section, so a setting not named here does not keep the
    // launch's default.
    nlohmann::json remoteConfig;
    bool adsInitialise;
};

// With ads waiting for remote configuration, a failed fetch lets them go on; a fetch that never answers (as on a
// device without Google services) keeps them off.
TEST_F(QXSDKStartupTest, AdsWaitingForRemoteConfigGoOnAfterAFailedFetchButNotWithoutAnAnswer) {
    // With the delays given, the failures come after about 0.4 s (0.1 + 0.3) and 0.1 s, well
    // within the 3 s that the test runs.
    const FetchCase cases[] = {
        {"fetch fails", {{"initializeDelaySeconds", 0.1}, {"fetchDelaySeconds", 0.3}, {"fetchFails", true}}, true},
        {"initialize fails", {{"initializeDelaySeconds", 0.1}, {"initializeFails", true}}, true},
        {"never answers", {{"neverAnswers", true}}, false},
    };
    for (const FetchCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::test::TempDir caseDir;
        auto local = kLocalConfiguration;
        local["initialize_after_remote_config"] = "TRUE";
        KitLaunch launch(
            caseDir.path(), local, false,
            {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Granted}});
        // Must follow the constructor, which sets its own answers for this section, and precede
        // StartAll.
        platform::SandboxSettings::SetOverride(platform::SandboxRemoteConfig::kSection, c.remoteConfig);
        launch.StartAll();
        launch.RunSeconds(3.0f);
        EXPECT_EQ(QXSDK::initializationComplete(), c.adsInitialise);
        // Not ready in all three cases: a failed fetch releases the ads without making the
        // configuration count as ready. Code that needs remote values must check readiness and not
        // conclude it from running ads.
        EXPECT_EQ(FirebaseRemoteConfig::FirebaseConfigReady(), false);
        EXPECT_EQ(launch.Params("ads_provider", "Initialize").size(), c.adsInitialise ? 1u : 0u);
    }
}

// One deep-link setup and the window in which ads must begin. The local keys are added to the
// usual configuration, and the attribution object replaces the sandbox section.
struct DeeplinkCase {
    const char* name;
    bool firstSession;
    std::map<std::string, std::string> local;
    nlohmann::json attribution;
    float earliest, latest;  // real seconds after the kit started when ads may begin initialising
};

TEST_F(QXSDKStartupTest, DeeplinkWaitDependsOnTheSessionAndTheConversionData) {
    const nlohmann::json neverAnswers = {{"neverAnswers", true}};
    const nlohmann::json after1s = {{"conversionDelaySeconds", 1.0}};
    // Each window is about a tenth of a second wide, so a case that took another path would miss
    // it. With a wait of 2 and data after 1 s, the first session must land between 2.0 and 2.1,
    // and the second session, which skips the wait, between 1.0 and 1.1.
    const DeeplinkCase cases[] = {
        // No deep-link wait: ads start one frame after the providers.
        {"no wait configured", true, {}, neverAnswers, 0.0f, 0.1f},
        // First session: the configured wait, then conversion data is already there.
        {"first session waits",
         true,
         {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "2"}},
         after1s,
         2.0f,
         2.1f},
        {"old key name", true, {{"wait_for_deeplink", "TRUE"}, {"deepling_wait_time", "1.5"}}, after1s, 1.5f, 1.6f},
        {"unparsable wait is 6 s",
         true,
         {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "soon"}},
         after1s,
         6.0f,
         6.1f},
        // Second launch: no wait, but the conversion data is still awaited.
        {"second session awaits data",
         false,
         {{"wait_for_deeplink", "TRUE"}, {"deeplink_wait_time", "2"}},
         after1s,
         1.0f,
         1.1f},
        // Data never comes: the attribution timeout releases the wait after 10 s.
        {"timeout releases", false, {{"wait_for_deeplink", "TRUE"}}, neverAnswers, 10.0f, 10.1f},
    };
    for (const DeeplinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::test::TempDir caseDir;
        auto local = kLocalConfiguration;
        // Insert leaves existing keys alone, which is harmless here because no case repeats a key
        // of kLocalConfiguration.
        local.insert(c.local.begin(), c.local.end());
        KitLaunch launch(
            caseDir.path(), local, false,
            {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Granted}});
        // An absent key counts as a first session, so only later sessions need a value, and it has
        // to be there before the kit starts.
        if (!c.firstSession) platform::Prefs::SetInt(QXSDK::FirstSessionKey, 0);
        platform::SandboxSettings::SetOverride(platform::SandboxAttribution::kSection, c.attribution);
        launch.StartAll();
        const float started = platform::Time::realtimeSinceStartup();
        // The limit of 15 s leaves room for the slowest case, which is released after 10 s.
        ASSERT_TRUE(launch.RunUntil([] { return QXSDK::initializationComplete(); }, 15.0f));
        // Uses the time recorded when initialisation began, not the time its completion was
        // noticed. It starts at -1, so an event that was never raised gives a negative result and
        // fails the lower bound.
        const float after = launch.initStartedAt - started;
        // The small allowance absorbs float rounding in the clock values.
        EXPECT_GE(after, c.earliest - 1e-3f);
        EXPECT_LE(after, c.latest);
        EXPECT_EQ(QXSDK::Instance()->isFirstSession(), c.firstSession);
    }
}

TEST_F(QXSDKStartupTest, RemoteConfigStartsAfterTheConfiguredDelayOrAtOnce) {
    struct Case {
        const char* delay;  // nullptr: key absent
        float expected;     // real seconds after the answers were known
    };
    // Only a positive number delays the start. Absent, zero, negative and unparsable values all
    // mean at once, unlike the deep-link wait, where an unparsable value gives 6 s.
    const Case cases[] = {{nullptr, 0.0f}, {"1.5", 1.5f}, {"0", 0.0f}, {"-2", 0.0f}, {"later", 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay ? c.delay : "absent");
        platform::test::TempDir caseDir;
        auto local = kLocalConfiguration;
        // The key is left out altogether for nullptr, so absence is tested apart from an unusable
        // value.
        if (c.delay) local["delay_for_remote_config"] = c.delay;
        KitLaunch launch(
            caseDir.path(), local, false,
            {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Granted}});
        launch.StartAll();
        const float started = platform::Time::realtimeSinceStartup();
        ASSERT_TRUE(launch.RunUntil([] { return FirebaseRemoteConfig::FirebaseConfigInitialized(); }, 5.0f));
        // The sandbox SDK needs 0.1 s to initialise, more than the 0.02 s tolerance.
        // FirebaseConfigInitialized therefore marks that the kit has begun with remote
        // configuration, not that the SDK has answered.
        EXPECT_NEAR(platform::Time::realtimeSinceStartup() - started, c.expected, 0.02f);
    }
}

TEST_F(QXSDKStartupTest, ReturningFromTheBackgroundRaisesOnlyAfterAPauseAndFetchesAgain) {
    KitLaunch launch(
        dir.path(), kLocalConfiguration, false,
        {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Granted}});
    launch.StartAll();
    // Waits for the first fetch to finish so that it cannot be mistaken for the one caused by the
    // return.
    ASSERT_TRUE(launch.RunUntil([] { return FirebaseRemoteConfig::FirebaseConfigReady(); }, 5.0f));
    int backs = 0;
    auto sub = QXSDK::BackFromBackgroundEvent().Add([&] { ++backs; });
    // Taken before the unpaired resume, so the final comparison also proves that this resume
    // fetched nothing.
    const int fetches = platform::SandboxRemoteConfig::getInstance().fetchCount();

    platform::Application::NotifyPause(false);  // a resume without a pause
    EXPECT_EQ(backs, 0);
    platform::Application::NotifyPause(true);
    EXPECT_EQ(backs, 0);
    EXPECT_TRUE(QXSDK::Instance()->isPaused());
    // Completes the pair: the event is raised and the fetch begins within this call, with no frame
    // needed.
    platform::Application::NotifyPause(false);
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(platform::SandboxRemoteConfig::getInstance().fetchCount(), fetches + 1);
}

TEST_F(QXSDKStartupTest, MissingLocalConfigurationReadsEmptyAndAttributionFallsBackToUnknown) {
    KitLaunch launch(
        dir.path(), {}, false,
        {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Granted}});
    // The constructor writes a property list even for an empty map, so the file has to be deleted
    // after it and before the kit reads it.
    std::filesystem::remove(dir.path() / "Resources" / "Android" / "AndroidConfiguration.plist");
    launch.StartAll();
    // No value means there was no file to read. The getters hide the difference by returning empty
    // text.
    EXPECT_FALSE(QXSDK::Instance()->configuration().has_value());
    EXPECT_EQ(QXSDK::GetLocalParameter("appId"), "");
    EXPECT_EQ(QXSDK::GetAppId(), "");
    // No dev key: the SDK refuses to start, so only the timeout gives the network.
    launch.RunSeconds(9.5f);
    EXPECT_EQ(platform::SandboxFirebase::UserProperty("ad_network"), "");
    // Brings the total to 10.5 s. Checking at 9.5 s and again here places the fallback at the 10 s
    // timeout.
    launch.RunSeconds(1.0f);
    EXPECT_EQ(platform::SandboxFirebase::UserProperty("ad_network"), "unknown");
    EXPECT_EQ(launch.Params("appsflyer", "start").at(0)["failed"], true);
}

TEST_F(QXSDKStartupTest, LocalConfigurationIsReadAndRemoteValuesOverrideIt) {
    auto local = kLocalConfiguration;
    local["NopaInterstitialInterval"] = "3";
    local["NopaRewardedInterval"] = "2";
    KitLaunch launch(
        dir.path(), local, false,
        {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Granted}});
    // The three values cover a remote entry that is present but empty, one that differs from the
    // local value, and one that exists only remotely.
    platform::SandboxSettings::SetOverride(
        platform::SandboxRemoteConfig::kSection,
        RemoteConfigSandbox(
            {{"NopaInterstitialInterval", ""}, {"NopaRewardedInterval", "7"}, {"TESTER_GUI_ON", "TRUE"}}));
    launch.StartAll();
    EXPECT_EQ(QXSDK::GetParameter("NopaRewardedInterval"), "2") << "local until the first fetch";
    ASSERT_TRUE(launch.RunUntil([] { return FirebaseRemoteConfig::FirebaseConfigReady(); }, 5.0f));
    EXPECT_EQ(QXSDK::GetParameter("NopaInterstitialInterval"), "3") << "an empty remote value falls back";
    EXPECT_EQ(QXSDK::GetParameter("NopaRewardedInterval"), "7");
    // GetRemoteParameter returns the raw remote value with no fallback, so the same key reads "3"
    // through GetParameter and empty here.
    EXPECT_EQ(QXSDK::GetRemoteParameter("NopaInterstitialInterval"), "");
    EXPECT_EQ(QXSDK::GetParameter("missing"), "");
    // TESTER_GUI_ON is set only remotely, so the object can appear only after the fetch has
    // delivered it.
    EXPECT_TRUE(KitLaunch::Exists("TesterGUI"));
}

// The shipped local configuration and sandbox behaviour: ads wait for the first fetch and, on the first session,
// for the deep-link wait, and the shipped conversion data names the network.
TEST_F(QXSDKStartupTest, ShippedConfigurationBringsTheKitUp) {
    KitLaunch launch(
        dir.path(), {}, false,
        {{ConsentType::PrivacyPolicy, ConsentStatus::Granted}, {ConsentType::Analytics, ConsentStatus::Granted}});
    // The constructor has created the folder and written a file there. Without overwrite_existing
    // the copy would throw because the target exists.
    std::filesystem::copy_file(
        std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources/Android/AndroidConfiguration.plist",
        dir.path() / "Resources/Android/AndroidConfiguration.plist", std::filesystem::copy_options::overwrite_existing);
    // Removes the fast answers that KitLaunch set for these three sections, so the test runs on
    // the sandbox's shipped behaviour.
    for (const char* section : {platform::SandboxRemoteConfig::kSection, platform::SandboxAttribution::kSection,
                                platform::SandboxDevice::kSection})
        platform::SandboxSettings::ClearOverride(section);
    launch.StartAll();
    EXPECT_EQ(QXSDK::GetAppId(), "com.halvane.dunmere");
    ASSERT_TRUE(launch.RunUntil([] { return QXSDK::initializationComplete(); }, 10.0f));
    EXPECT_GE(launch.initStartedAt, 6.0f) << "first session: the deep-link wait";
    EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigReady());
    EXPECT_EQ(QXSDK::GetRemoteParameter("INTERSTITIALS_ACTIVE"), "true");
    // The name comes from the conversion data; the timeout alone would have given "unknown".
    EXPECT_EQ(platform::SandboxFirebase::UserProperty("ad_network"), "sandbox_network");
    EXPECT_EQ(launch.Params("firebase", "no_tablet").size(), 1u) << "the sandbox device is a phone";
}

// Analytics raised before the player answered the Analytics consent (the kit's own "no_tablet" at start-up, the
// game's events) wait; the answer sends them in the order they were raised, before anything raised after it, or
// drops them when it is a denial.
TEST_F(QXSDKStartupTest, AnalyticsRaisedBeforeTheConsentAnswerWaitForIt) {
    // Both answers run through the same steps, so the results differ only by the answer itself.
    for (const ConsentStatus answer : {ConsentStatus::Granted, ConsentStatus::Denied}) {
        SCOPED_TRACE(answer == ConsentStatus::Granted ? "granted" : "denied");
        platform::test::TempDir caseDir;
        KitLaunch launch(caseDir.path(), kLocalConfiguration, /*popupNeverAnswered=*/true);
        launch.StartAll();
        // GameAnalytics is initialised by the test, not by StartAll, and must be ready before the
        // design event below is raised.
        platform::GameAnalytics::Initialize();
        launch.RunSeconds(1.0f);
        QXSDK::SendEvent("level_start", {{"level", 1}});
        platform::GameAnalytics::NewDesignEvent("tutorial:first_step");
        QXSDK::SendEvent("tutorial_done");
        launch.RunSeconds(1.0f);
        const std::vector<std::string> sinks = {"firebase", "gameanalytics"};
        // Reads the log again on each call, so it serves before and after the answer. It keeps
        // only the events under test, matching by ending because a row is "sink:name" and a design
        // event's name may itself contain a colon.
        const auto sent = [&] {
            std::vector<std::string> out;
            for (const std::string& row : launch.Timeline(sinks))
                if (row.ends_with("no_tablet") || row.ends_with("level_start") || row.ends_with("tutorial_done") ||
                    row.ends_with("tutorial:first_step") || row.ends_with("after_answer"))
                    out.push_back(row);
            return out;
        };
        EXPECT_TRUE(sent().empty()) << "nothing goes out before the answer";

        // The player's answer, as the consent view applies it: stored, then announced.
        KitLaunch::Consent()->SetConsentStatus(ConsentType::Analytics, answer);
        // Storing the status alone is not enough: the waiting events are released by this
        // announcement.
        KitLaunch::Consent()->ConsentStatusChanged()(ConsentType::Analytics, answer);
        // Raised with no frame in between, so the waiting events must already have gone out during
        // the announcement for this one to come last.
        QXSDK::SendEvent("after_answer");
        launch.RunSeconds(0.5f);
        if (answer == ConsentStatus::Granted) {
            // Order is kept within each sink, not across them: tutorial:first_step was raised
            // before tutorial_done, but the Firebase events go out together first.
            EXPECT_EQ(sent(),
                      (std::vector<std::string>{"firebase:no_tablet", "firebase:level_start", "firebase:tutorial_done",
                                                "gameanalytics:tutorial:first_step", "firebase:after_answer"}));
            EXPECT_EQ(launch.Params("firebase", "level_start").at(0)["params"]["level"], 1);
            EXPECT_EQ(launch.Params("firebase", "level_start").at(0)["consent"], "granted");
        } else {
            // A denial drops what was waiting, but later events still reach Firebase, marked as
            // withheld.
            EXPECT_EQ(sent(), (std::vector<std::string>{"firebase:after_answer"}));
            EXPECT_EQ(launch.Params("firebase", "after_answer").at(0)["consent"], "withheld");
            // The 3 matches the Firebase events no_tablet, level_start and tutorial_done; the
            // design event is not part of this count.
            EXPECT_TRUE(launch.log.Contains(platform::LogType::Log, "3 waiting event(s) dropped"));
        }
    }
}

// Uninstall measurement: a push token that arrives after attribution started is passed on when it arrives; none
// at all when the push-messaging SDK cannot get one.
TEST_F(QXSDKStartupTest, AttributionGetsThePushTokenWhenItArrives) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "no token" : "late token");
        platform::test::TempDir caseDir;
        KitLaunch launch(caseDir.path());
        // No consent is stored, so attribution waits for the popup's answer at one second. A token
        // after 4 s is then certain to come later, and the 6 s run covers both.
        platform::SandboxSettings::SetOverride(platform::SandboxMessaging::kSection,
                                               {{"tokenDelaySeconds", 4.0}, {"tokenFails", fails}});
        launch.StartAll();
        launch.RunSeconds(6.0f);
        const std::vector<std::string> order = launch.Timeline({"appsflyer", platform::SandboxMessaging::kSink});
        // Gives the position of the first matching row, or the size of the list when there is
        // none, so a missing row sorts after all others.
        const auto at = [&](const std::string& row) {
            return std::find(order.begin(), order.end(), row) - order.begin();
        };
        // Rules out the missing-row result first. In the case without a token this is also the
        // proof that attribution did start.
        ASSERT_LT(at("appsflyer:start"), static_cast<std::ptrdiff_t>(order.size()));
        auto* push = Tessaril::Core::GetService<IPushMessagingService>();
        ASSERT_NE(push, nullptr);
        if (fails) {
            EXPECT_TRUE(push->PushToken().empty());
            EXPECT_TRUE(launch.Params("appsflyer", "updateServerUninstallToken").empty());
            continue;
        }
        EXPECT_LT(at("appsflyer:start"), at("messaging:tokenReceived"));
        // The two rows are neighbours, so the token is handed on as it arrives, with no other
        // attribution or messaging call in between.
        EXPECT_EQ(at("messaging:tokenReceived") + 1, at("appsflyer:updateServerUninstallToken"));
        EXPECT_EQ(launch.Params("appsflyer", "updateServerUninstallToken").at(0)["tokenLength"],
                  push->PushToken().size());
    }
}

TEST_F(QXSDKStartupTest, DestroyedKitIgnoresEveryEntryPoint) {
    KitLaunch launch(dir.path());
    // The kit has not been started here: Instance creates it on first use, and the second call
    // returns the same object.
    QXSDK* kit = QXSDK::Instance();
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(QXSDK::Instance(), kit) << "one instance";
    // Takes effect before the next line. The kit pointer must not be used from here on, because
    // its object is gone.
    platform::DestroyImmediate(&kit->gameObject());
    EXPECT_TRUE(QXSDK::wasDestroyed());
    // Instance no longer creates a kit after destruction, so callers have to be ready for a null
    // pointer.
    EXPECT_EQ(QXSDK::Instance(), nullptr);
    QXSDK::StartQXSDK();
    EXPECT_EQ(platform::GameObject::Find(QXSDK::ObjectName), nullptr) << "no second start after destruction";
    // The static entry points must return quietly without an instance, leaving no row in the
    // Firebase or crash-reporting sinks.
    QXSDK::SendEvent("level_up");
    QXSDK::SetProperty("campaign", "x");
    QXSDK::CrashlyticsLogMessage("hello");
    EXPECT_EQ(launch.Params("firebase", "level_up").size(), 0u);
    EXPECT_EQ(launch.Params("firebase", "setUserProperty").size(), 0u);
    EXPECT_EQ(launch.Params("crashlytics", "log").size(), 0u);
}

}  // namespace
}  // namespace Halvane::HyperCasual::test
