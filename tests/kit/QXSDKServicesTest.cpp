// The kit's smaller services: the provider's banner wiring, review-mode and consent popups, the device's region,
// installed apps, the storefront and the Huawei-services check, the Firebase ids and the settings screen.
#include <gtest/gtest.h>

#include "KitTestSupport.h"
#include "kit/AnalyticsTracker.h"
#include "kit/AndroidUtils.h"
#include "kit/ConversionValueReporter.h"
#include "kit/DeviceRegionMechanism.h"
#include "kit/FirebaseManager.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/PropertyList.h"
#include "kit/WhitelistMechanism.h"
#include "platform/sdk/AdvertisingIdBridge.h"
#include "platform/sdk/NativePrivacyPopup.h"
#include "platform/sdk/SandboxFacebook.h"
#include "support/TempDir.h"

namespace Halvane::HyperCasual::test {
namespace {

using privacy::ConsentStatus;
using privacy::ConsentType;

// Each test builds a KitLaunch on a temporary folder, starts the kit with or without the service
// host, runs the launch for a while, and compares the kit's state with the rows the sandbox SDKs
// left in the analytics log. Tests that need settled consent pass the fixture's stored answers.
// Sandbox overrides are set after the launch is built, because its constructor installs defaults
// of its own, and before the step that reads them. Table-driven tests take a new folder and launch
// for each row, so stored preferences and cached answers do not carry over. The property-list test
// needs no launch.
class QXSDKServicesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so each gets its own folder, and the folder
    // outlives the launch, which is a local of the test body.
    platform::test::TempDir dir;
    // KitLaunch writes these answers to the preferences before the host starts. The advertising
    // identifier is left out; the review-mode test adds it for each case.
    const std::map<ConsentType, ConsentStatus> answered = {{ConsentType::PrivacyPolicy, ConsentStatus::Granted},
                                                           {ConsentType::Analytics, ConsentStatus::Granted}};
};

TEST_F(QXSDKServicesTest, ProviderBannerDisplaysAreRaisedButNotCounted) {
    KitLaunch launch(dir.path(), kLocalConfiguration, false, answered);
    launch.StartAll();
    ASSERT_TRUE(launch.RunUntil([] { return QXSDK::initializationComplete(); }, 5.0f));
    int displays = 0;
    auto sub = QXSDK::BannerDisplayEvent().Add([&] { ++displays; });
    IAdsProvider* provider = QXSDK::Instance()->adsProvider();
    ASSERT_NE(provider, nullptr);
    // The recording provider's ShowBanner does nothing but raise its show event, so the count
    // reaching 1 proves that the kit forwards that event, and does so within the call, as no frame
    // runs in between.
    provider->ShowBanner();
    EXPECT_EQ(displays, 1);
    // A banner reaches the display event but neither the stored count of displayed ads nor an "ad"
    // row in Firebase.
    EXPECT_EQ(platform::Prefs::GetInt(AnalyticsTracker::DisplayedAdsCountKey), 0);
    EXPECT_TRUE(launch.Params("firebase", "ad").empty());
    // Consent changes after ads started create no second provider.
    KitLaunch::Consent()->SetConsentStatus(ConsentType::Analytics, ConsentStatus::Denied);
    // The answer is stored first, so a handler that asks the service sees the same status as the
    // one passed here.
    QXSDK::Instance()->OnConsentStatusChanged(ConsentType::Analytics, ConsentStatus::Denied);
    launch.RunSeconds(1.0f);
    EXPECT_EQ(launch.Params("ads_provider", "Initialize").size(), 1u);
    // The single row dates from start-up: Firebase consent is applied once, and the later denial
    // adds no second call.
    EXPECT_EQ(launch.Params("firebase", "setConsent").size(), 1u);
}

TEST_F(QXSDKServicesTest, WithoutAProviderInTheBuildAdsStayOffAndSayWhy) {
    KitLaunch launch(dir.path(), kLocalConfiguration, false, answered);
    // The constructor has just installed the recording provider for this storefront, so the empty
    // registration must come after it to replace it, and before StartAll, when the kit looks for a
    // provider.
    AdsProviderFactory::Register(AndroidUtils::Storefront::GooglePlayStore, nullptr);
    launch.StartAll();
    // Initialisation still completes without a provider, so whatever waits for it is not held up.
    ASSERT_TRUE(launch.RunUntil([] { return QXSDK::initializationComplete(); }, 5.0f));
    EXPECT_EQ(QXSDK::Instance()->adsProvider(), nullptr);
    EXPECT_TRUE(launch.log.Contains(platform::LogType::Warning, "no ads provider"));
}

TEST_F(QXSDKServicesTest, ReviewModeAsksForTheAdvertisingIdentifierOnceUnlessDeniedOrSwitchedOff) {
    struct Case {
        const char* name;
        ConsentStatus adId;
        std::string remoteSwitch;
        // Whether review mode should lead to one more request for the advertising information.
        bool asks;
    };
    const Case cases[] = {
        {"asks", ConsentStatus::Granted, "", true},
        {"already denied", ConsentStatus::Denied, "", false},
        {"switched off", ConsentStatus::Granted, "false", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::test::TempDir caseDir;
        auto statuses = answered;
        statuses[ConsentType::AdvertisingIdentifier] = c.adId;
        KitLaunch launch(caseDir.path(), kLocalConfiguration, false, statuses);
        // This replaces the whole section set by the constructor. An empty switch leaves the popup
        // on; the text "false" turns it off.
        platform::SandboxSettings::SetOverride(platform::SandboxRemoteConfig::kSection,
                                               RemoteConfigSandbox({{"QXSDK_SHOW_IDFA_POPUP", c.remoteSwitch}}));
        // The device reports tracking as it was stored, so the start-up itself changes nothing.
        platform::PrivacySandbox::SetOverride(privacy::test::Sandbox(c.adId == ConsentStatus::Denied));
        launch.StartAll();
        // The switch is a remote value, so review mode is entered only once the remote
        // configuration is ready.
        ASSERT_TRUE(launch.RunUntil([] { return FirebaseRemoteConfig::FirebaseConfigReady(); }, 5.0f));
        launch.RunSeconds(0.5f);
        // Start-up may ask for the identifier too, so only the difference from this count belongs
        // to review mode.
        const int64_t before = launch.Recorded(platform::AdvertisingIdBridge::kSink, "determineAdvertisingInfo");
        QXSDK::SetReviewMode(false);
        EXPECT_FALSE(QXSDK::Instance()->reviewPopupShowed());
        QXSDK::SetReviewMode(true);
        // The repeated call must add nothing: the "asks" case expects a difference of 1, not 2.
        QXSDK::SetReviewMode(true);
        launch.RunSeconds(0.5f);
        // The flag and the request differ when the identifier was denied: the switch is empty, so
        // the flag becomes true, yet no request is made. Only the switch keeps the flag false.
        EXPECT_EQ(QXSDK::Instance()->reviewPopupShowed(), c.remoteSwitch != "false");
        EXPECT_EQ(launch.Recorded(platform::AdvertisingIdBridge::kSink, "determineAdvertisingInfo") - before,
                  c.asks ? 1 : 0);
    }
}

TEST_F(QXSDKServicesTest, ShowConsentAsksForPolicyAndAnalyticsTogether) {
    KitLaunch launch(dir.path(), kLocalConfiguration, false, answered);
    launch.StartAll();
    const int64_t before = launch.PopupsShown();
    auto task = QXSDK::ShowConsent();
    ASSERT_TRUE(privacy::test::Completes(launch, task));
    // One popup covers both questions; asking for them separately would give before + 2.
    EXPECT_EQ(launch.PopupsShown(), before + 1);
}

TEST_F(QXSDKServicesTest, DeviceFactsComeFromTheDevice) {
    KitLaunch launch(dir.path());
    // The host is not started: these facts need no consent answer.
    QXSDK::StartQXSDK();
    EXPECT_TRUE(KitLaunch::Exists("WhitelistMechanism"));
    EXPECT_TRUE(KitLaunch::Exists("DeviceRegionMechanism"));

    // SRB to RS shows that the code is looked up, not cut to its first two letters. Lower case is
    // accepted, and an unknown or empty code gives US.
    const std::pair<const char*, const char*> regions[] = {
        {"DEU", "DE"}, {"gbr", "GB"}, {"SRB", "RS"}, {"XYZ", "US"}, {"", "US"}};
    for (const auto& [alpha3, alpha2] : regions) {
        // The override changes between calls and the next answer follows it, so the region is not
        // cached.
        platform::SandboxSettings::SetOverride(platform::SandboxDevice::kSection, {{"isoCountry", alpha3}});
        EXPECT_EQ(QXSDK::GetDeviceRegion(), alpha2) << alpha3;
    }

    platform::SandboxSettings::SetOverride(platform::SandboxDevice::kSection,
                                           {{"installedPackages", {"com.facebook.katana", "com.other"}}});
    ASSERT_NE(WhitelistMechanism::Instance(), nullptr);
    EXPECT_TRUE(WhitelistMechanism::Instance()->IsFbInstalled());
    EXPECT_FALSE(WhitelistMechanism::Instance()->HasApp("com.missing"));

    QXSDK::ShowWifiSettings();
    EXPECT_EQ(launch.Params("device", "startActivity").at(0)["action"], "android.settings.WIFI_SETTINGS");
    EXPECT_EQ(AndroidUtils::GetCurrentStorefront(), AndroidUtils::Storefront::GooglePlayStore);
}

TEST_F(QXSDKServicesTest, HuaweiServicesOnlyIsAskedOnceAndCanBeForced) {
    struct Case {
        bool device;
        const char* forced;
        bool expected;
    };
    // FORCE_HMS can only switch the result on: "TRUE" does so on a device that says no, while
    // "yes" and an empty value leave the device's own answer.
    const Case cases[] = {{false, "", false}, {true, "", true}, {false, "TRUE", true}, {false, "yes", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("device ") + (c.device ? "hms" : "gms") + ", FORCE_HMS '" + c.forced + "'");
        platform::test::TempDir caseDir;
        auto local = kLocalConfiguration;
        local["FORCE_HMS"] = c.forced;
        KitLaunch launch(caseDir.path(), local);
        QXSDK::StartQXSDK();
        // Set before the first IsHmsOnly call, because that call fixes the answer for the rest of
        // the launch.
        platform::SandboxSettings::SetOverride(platform::SandboxDevice::kSection, {{"hmsOnly", c.device}});
        EXPECT_EQ(AndroidUtils::IsHmsOnly(), c.expected);
        // The device now says the opposite. In the second case it goes from true to false and the
        // result stays true.
        platform::SandboxSettings::SetOverride(platform::SandboxDevice::kSection, {{"hmsOnly", !c.device}});
        EXPECT_EQ(AndroidUtils::IsHmsOnly(), c.expected) << "cached";
        // One row in all four cases, so the device is asked even when the configuration forces the
        // result.
        EXPECT_EQ(launch.Params("device", "IsHmsOnly").size(), 1u);
    }
}

TEST_F(QXSDKServicesTest, FirebaseIdsArriveLater) {
    KitLaunch launch(dir.path());
    QXSDK::StartQXSDK();
    // No frame has run since the start, so the answer cannot have arrived yet.
    EXPECT_EQ(FirebaseManager::AppInstanceId(), "") << "asked at start, answered later";
    std::vector<std::string> tokens;
    auto sub = FirebaseManager::FirebaseAuthTokenReceived().Add([&](std::string t) { tokens.push_back(t); });
    FirebaseManager::RequestFirebaseAuthToken();
    launch.RunSeconds(0.5f);
    EXPECT_EQ(FirebaseManager::AppInstanceId().size(), 32u);
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_FALSE(tokens[0].empty());
    // The token is kept as well as announced, so code that subscribes too late can still read it.
    EXPECT_EQ(FirebaseManager::FirebaseInstallationAuthToken(), tokens[0]);
}

// The social SDK starts with the kit whatever the consent; once it is up, the policy answer clears its
// data-processing options (once) and the advertising-identifier answer sets its tracking switch.
TEST_F(QXSDKServicesTest, SocialSdkStartsAtOnceAndFollowsTheConsentAnswers) {
    KitLaunch launch(dir.path(), kLocalConfiguration, /*popupNeverAnswered=*/true);
    int completions = 0;
    // Subscribed before the start so that the completion cannot be missed.
    auto sub = QXSDK::FbInitComplete().Add([&] { ++completions; });
    launch.StartAll();
    EXPECT_TRUE(QXSDK::Instance()->isFbInitStarted());
    auto init = launch.Params("facebook", "Init");
    ASSERT_EQ(init.size(), 1u);
    // The whole object is compared, so an added or changed option fails here. The app id comes
    // from Facebook_appId in the local configuration.
    EXPECT_EQ(init[0], (nlohmann::json{{"appId", "fb-test-app"},
                                       {"cookie", true},
                                       {"logging", true},
                                       {"status", true},
                                       {"frictionlessRequests", true},
                                       {"locale", "en_US"}}));
    launch.RunSeconds(1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(platform::SandboxFacebook::IsInitialized());
    // Options that were never set differ from options set to an empty list, which is what the
    // policy answer produces further down.
    EXPECT_FALSE(platform::SandboxFacebook::DataProcessingOptions().has_value()) << "no policy answer yet";
    EXPECT_EQ(platform::SandboxFacebook::AdvertiserTrackingEnabled(), true) << "the device answered the identifier";

    auto* consent = KitLaunch::Consent();
    consent->SetConsentStatus(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
    QXSDK::Instance()->OnConsentStatusChanged(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
    // The same answer is announced twice on purpose; the row count below must stay at 1.
    QXSDK::Instance()->OnConsentStatusChanged(ConsentType::PrivacyPolicy, ConsentStatus::Granted);
    EXPECT_EQ(platform::SandboxFacebook::DataProcessingOptions(), std::vector<std::string>{});
    EXPECT_EQ(launch.Params("facebook", "SetDataProcessingOptions").size(), 1u);
    EXPECT_EQ(launch.Params("facebook", "Init").size(), 1u) << "initialised once";
}

TEST_F(QXSDKServicesTest, SocialSdkTrackingFollowsTheDevicesAdvertisingIdentifierAnswer) {
    KitLaunch launch(dir.path(), kLocalConfiguration, true);
    // Replaces the constructor's privacy sandbox with one that limits ad tracking, before the
    // start reads it. The previous test has no limit and ends with tracking on.
    platform::PrivacySandbox::SetOverride(privacy::test::Sandbox(/*limitAdTracking=*/true, true));
    launch.StartAll();
    launch.RunSeconds(1.0f);
    EXPECT_EQ(platform::SandboxFacebook::AdvertiserTrackingEnabled(), false);
}

TEST_F(QXSDKServicesTest, ConversionValueReporterIsRegisteredButDisabled) {
    for (const char* midCore : {"", "true"}) {
        SCOPED_TRACE(midCore);
        platform::test::TempDir caseDir;
        auto local = kLocalConfiguration;
        local["QX_MidCore"] = midCore;
        KitLaunch launch(caseDir.path(), local);
        QXSDK::StartQXSDK();
        ConversionValueReporter* reporter = ConversionValueReporter::Instance();
        ASSERT_NE(reporter, nullptr);
        EXPECT_EQ(reporter->IsMidCore(), std::string(midCore) == "true");
        EXPECT_FALSE(reporter->enabled());
        // The reporter exists and can be called, but while it is disabled the 1.5 is not taken
        // over and the last reported revenue stays 0.
        reporter->OnLifetimeRevenueUpdated(1.5);
        EXPECT_EQ(reporter->lastReportedRevenue(), 0.0);
    }
}

TEST(PropertyListTest, ReadsTheRootDictionaryAsText) {
    auto dict = PropertyList::ParseDictionary(R"(<?xml version="1.0"?><plist version="1.0"><dict>
        <key>a</key><string>TRUE</string><key>n</key><integer>42</integer><key>r</key><real>1.5</real>
        <key>t</key><true/><key>f</key><false/><key>nested</key><dict><key>x</key><string>y</string></dict>
        <key>last</key><string></string></dict></plist>)");
    ASSERT_TRUE(dict.has_value());
    // Numbers keep their text, booleans become TRUE or FALSE, and an empty string stays as an
    // entry. The nested dictionary is skipped whole, so neither "nested" nor its inner key x
    // appears.
    EXPECT_EQ(*dict, (PropertyList::Dictionary{
                         {"a", "TRUE"}, {"n", "42"}, {"r", "1.5"}, {"t", "TRUE"}, {"f", "FALSE"}, {"last", ""}}));
    // Empty text, text that is not XML, a root that is an array and an unclosed dictionary all
    // give no value, which callers can tell from an empty dictionary.
    for (const char* bad : {"", "not xml", "<plist><array><string>a</string></array></plist>", "<plist><dict>"})
        EXPECT_FALSE(PropertyList::ParseDictionary(bad).has_value()) << bad;
}

}  // namespace
}  // namespace Halvane::HyperCasual::test
