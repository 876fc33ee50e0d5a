// Remote configuration: the bridge over the sandbox's remote-config client, and the typed settings with their
// defaults, review mode and parse rules.
#include <gtest/gtest.h>

#include "kit/FirebaseRemoteConfig.h"
#include "kit/RemoteData.h"
#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/SandboxDevice.h"
#include "platform/sdk/SandboxRemoteConfig.h"
#include "platform/sdk/SandboxSettings.h"

namespace Halvane::HyperCasual::test {
namespace {

using platform::SandboxRemoteConfig;
using platform::SandboxSettings;

// The bridge reports its results through static events, so the fixture turns each of the three
// into a counter that tests can compare after running the clock. The engine context advances
// simulated time, so the delays below cost no real waiting.
class RemoteConfigTest : public ::testing::Test {
protected:
    RemoteConfigTest() {
        platform::Debug::SetPrintToStderr(false);
        // The override is in place before any test builds a bridge, so a test that sets no values
        // of its own still gets the short delays.
        Server({});
        successSub = FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add([this] { ++successes; });
        failSub = FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent().Add([this] { ++failures; });
        initSub = FirebaseRemoteConfig::FirebaseRemoteConfigInitializedSuccessfulEvent().Add([this] { ++initialized; });
    }
    // Builds the whole section anew on each call, so extras from an earlier call such as
    // fetchFails are gone unless passed again. Keys in extra are merged last and therefore win
    // over the delays and values set here.
    void Server(nlohmann::json values, nlohmann::json extra = nlohmann::json::object()) {
        nlohmann::json section = {{"initializeDelaySeconds", 0.1}, {"fetchDelaySeconds", 0.2}, {"values", values}};
        section.update(extra);
        SandboxSettings::SetOverride(SandboxRemoteConfig::kSection, section);
    }
    FirebaseRemoteConfig& Bridge() {
        return platform::GameObject::Create(FirebaseRemoteConfig::ObjectName).AddComponent<FirebaseRemoteConfig>();
    }
    // Initialises the bridge and runs one fetch to its answer.
    void InitializeAndFetch() {
        // Must run before the first fetch, and only once per test, because the check below expects
        // exactly one initialised event. The 0.2 seconds run here outlast the 0.1 second
        // initialise delay.
        FirebaseRemoteConfig::Initialize();
        ctx.RunSeconds(0.2f);
        // A fatal assertion leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_EQ(initialized, 1);
        Fetch();
    }
    // Runs 0.3 seconds against a fetch delay of 0.2, so the answer has arrived when this returns.
    // It does not initialise, which lets a test call it again for a second fetch.
    void Fetch() {
        FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
        ctx.RunSeconds(0.3f);
    }

    // Declared first, so it outlives the members below it. The subscriptions come last and are
    // released first, before the counters that their handlers write to.
    platform::EngineContext ctx;
    platform::LogCapture log;
    int successes = 0, failures = 0, initialized = 0;
    platform::Subscription successSub, failSub, initSub;
};

TEST_F(RemoteConfigTest, BeforeAnyFetchEverySettingHasItsDefault) {
    // The bridge exists but is neither initialised nor given a delivery, so each setting has to
    // come from its own default.
    Bridge();
    EXPECT_FALSE(RemoteData::REVIEW_MODE());
    EXPECT_FALSE(RemoteData::INTERSTITIALS_ACTIVE());
    EXPECT_EQ(RemoteData::SHOW_FIRST_INT_AT_PLACEMENT(), 1);
    EXPECT_FALSE(RemoteData::RV_RESET_INT_QUE());
    EXPECT_EQ(RemoteData::INTERSTITIAL_AD_TIME_INTERVAL(), 60);
    EXPECT_EQ(RemoteData::INTERSTITIAL_AD_FREQUENCY_INTERVAL(), 1);
    EXPECT_EQ(RemoteData::INTERSTITIAL_AD_INTERVAL_DEPENDENCY(), "AND");
    EXPECT_FALSE(RemoteData::BANNERS_ACTIVE());
    EXPECT_FALSE(RemoteData::EMBEDDED_SQUARE_ACTIVE());
    EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigReady());
    EXPECT_FALSE(FirebaseRemoteConfig::FirebaseConfigFetched());
}

TEST_F(RemoteConfigTest, FetchedValuesAreReadTypedAtEveryAccess) {
    Bridge();
    // Mixes strings in different letter case with a native JSON number and boolean, since the
    // server may send either form.
    Server({{"INTERSTITIALS_ACTIVE", "TRUE"},
            {"SHOW_FIRST_INT_AT_PLACEMENT", "3"},
            {"RV_RESET_INT_QUE", "true"},
            {"INTERSTITIAL_AD_TIME_INTERVAL", "-45"},
            {"INTERSTITIAL_AD_FREQUENCY_INTERVAL", 2},
            {"INTERSTITIAL_AD_INTERVAL_DEPENDENCY", "OR"},
            {"BANNERS_ACTIVE", true},
            {"EMBEDDED_SQUARE_ACTIVE", "False"}});
    InitializeAndFetch();
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigReady());
    EXPECT_TRUE(RemoteData::INTERSTITIALS_ACTIVE());
    EXPECT_EQ(RemoteData::SHOW_FIRST_INT_AT_PLACEMENT(), 3);
    EXPECT_TRUE(RemoteData::RV_RESET_INT_QUE());
    // Negative numbers are passed through as they are, neither clamped nor replaced by the default
    // of 60.
    EXPECT_EQ(RemoteData::INTERSTITIAL_AD_TIME_INTERVAL(), -45);
    EXPECT_EQ(RemoteData::INTERSTITIAL_AD_FREQUENCY_INTERVAL(), 2) << "a JSON number arrives as its text";
    EXPECT_EQ(RemoteData::INTERSTITIAL_AD_INTERVAL_DEPENDENCY(), "OR");
    // A JSON boolean is turned into the text "true" and then goes through the same parse as a
    // string.
    EXPECT_TRUE(RemoteData::BANNERS_ACTIVE());
    EXPECT_FALSE(RemoteData::EMBEDDED_SQUARE_ACTIVE());

    // A later delivery replaces everything at once; properties see it without a snapshot.
    FirebaseRemoteConfig::Static().instance->ConfigJsonReceiver(R"({"SHOW_FIRST_INT_AT_PLACEMENT": 5})");
    EXPECT_EQ(RemoteData::SHOW_FIRST_INT_AT_PLACEMENT(), 5);
    // The new delivery does not name this key, so it reads as its default, false, and not as the
    // earlier "TRUE".
    EXPECT_FALSE(RemoteData::INTERSTITIALS_ACTIVE());
}

TEST_F(RemoteConfigTest, UnparsableValuesFallBackToTheirDefaultsWithAWarning) {
    Bridge();
    // Each value misses its form in a different way: 2.5 is no whole number, +-3 has two signs,
    // "yes" is no boolean word and XOR is not an accepted dependency. Each setting falls back by
    // itself, giving 1, 60, false and "AND".
    Server({{"SHOW_FIRST_INT_AT_PLACEMENT", "2.5"},
            {"INTERSTITIAL_AD_TIME_INTERVAL", "+-3"},
            {"INTERSTITIALS_ACTIVE", "yes"},
            {"INTERSTITIAL_AD_INTERVAL_DEPENDENCY", "XOR"}});
    InitializeAndFetch();
    EXPECT_EQ(RemoteData::SHOW_FIRST_INT_AT_PLACEMENT(), 1);
    EXPECT_EQ(RemoteData::INTERSTITIAL_AD_TIME_INTERVAL(), 60);
    EXPECT_FALSE(RemoteData::INTERSTITIALS_ACTIVE());
    EXPECT_EQ(RemoteData::INTERSTITIAL_AD_INTERVAL_DEPENDENCY(), "AND");
    // The warning names both the key and the raw text, so a wrong server value can be found from
    // the log.
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "'SHOW_FIRST_INT_AT_PLACEMENT' has the value '2.5'"));
}

TEST_F(RemoteConfigTest, ReviewModeForTheRunningVersionTurnsEveryAdSwitchOff) {
    const std::string version = platform::Application::version();
    struct Case {
        std::string review;
        bool reviewMode;
    };
    // Blanks and tabs around the version are trimmed before comparing. The ".1" case rules out a
    // prefix match, and an empty value means no review.
    const Case cases[] = {{version, true}, {"  " + version + "\t", true}, {version + ".1", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("REVIEW_MODE_ANDROID='" + c.review + "'");
        // A fresh context for each case gives it a bridge of its own, with no values left over
        // from the case before.
        platform::EngineContext caseCtx;
        // Delivers straight to the receiver, which needs neither initialisation nor a fetch.
        Bridge().ConfigJsonReceiver(nlohmann::json{
            {"REVIEW_MODE_ANDROID", c.review},
            {"INTERSTITIALS_ACTIVE", "true"},
            {"BANNERS_ACTIVE", "true"},
            {"EMBEDDED_SQUARE_ACTIVE", "true"},
            {"SHOW_FIRST_INT_AT_PLACEMENT",
             "4"}}.dump());
        EXPECT_EQ(RemoteData::REVIEW_MODE(), c.reviewMode);
        // The server says "true" for all three switches, so a false here can only come from review
        // mode.
        EXPECT_EQ(RemoteData::INTERSTITIALS_ACTIVE(), !c.reviewMode);
        EXPECT_EQ(RemoteData::BANNERS_ACTIVE(), !c.reviewMode);
        EXPECT_EQ(RemoteData::EMBEDDED_SQUARE_ACTIVE(), !c.reviewMode);
        EXPECT_EQ(RemoteData::SHOW_FIRST_INT_AT_PLACEMENT(), 4) << "review mode leaves the other settings alone";
    }
}

TEST_F(RemoteConfigTest, JsonDeliveries) {
    FirebaseRemoteConfig& bridge = Bridge();
    // The success event is raised inside the call, so no frame has to run before the counter is
    // checked.
    bridge.ConfigJsonReceiver(R"({"A": "1", "B": true})");
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("B"), "true");

    bridge.ConfigJsonReceiver("");
    EXPECT_EQ(successes, 2) << "an empty delivery still reports success";
    EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("A"), "1") << "and keeps the values";

    bridge.ConfigJsonReceiver("[1, 2");
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(failures, 1) << "a broken delivery is a failed fetch";
    EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("A"), "1");

    // Reaches the same receiver by its name through the game object, and the result tells that a
    // component took the message.
    EXPECT_TRUE(bridge.gameObject().SendMessage("ConfigJsonReceiver", R"({"C": "x"})"));
    // A valid delivery replaces the old set and does not merge into it, so A is gone. A missing
    // key reads as empty text.
    EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("A"), "");
    EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("C"), "x");
}

TEST_F(RemoteConfigTest, FailedFetchKeepsTheValuesAndCountsAsFetched) {
    Bridge();
    Server({{"SHOW_FIRST_INT_AT_PLACEMENT", "3"}});
    InitializeAndFetch();
    ASSERT_EQ(RemoteData::SHOW_FIRST_INT_AT_PLACEMENT(), 3);
    // The server now offers 9 but fails the fetch, so a 9 below would mean that values of a failed
    // fetch got through.
    Server({{"SHOW_FIRST_INT_AT_PLACEMENT", "9"}}, {{"fetchFails", true}});
    Fetch();
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigFetched());
    EXPECT_EQ(RemoteData::SHOW_FIRST_INT_AT_PLACEMENT(), 3);
}

TEST_F(RemoteConfigTest, FetchesWithinTheMinimumIntervalAreServedFromTheHeldValues) {
    Bridge();
    Server({{"SHOW_FIRST_INT_AT_PLACEMENT", "3"}});
    InitializeAndFetch();
    // The interval is 3600 seconds once the bridge has initialised the client, so the second
    // fetch, less than a second later, falls inside it.
    EXPECT_EQ(SandboxRemoteConfig::getInstance().minimumFetchIntervalSeconds(), 3600);
    Server({{"SHOW_FIRST_INT_AT_PLACEMENT", "8"}});
    Fetch();
    // A throttled fetch still raises the success event, so success alone does not prove that new
    // values came in.
    EXPECT_EQ(successes, 2);
    EXPECT_EQ(RemoteData::SHOW_FIRST_INT_AT_PLACEMENT(), 3) << "throttled: the server is not asked again";
    // Moves the real-time clock past the interval without running an hour of frames; the next
    // fetch then reaches the server and gets 8.
    ctx.AdvanceRealTime(3600.0);
    Fetch();
    EXPECT_EQ(RemoteData::SHOW_FIRST_INT_AT_PLACEMENT(), 8);
}

TEST_F(RemoteConfigTest, HuaweiOnlyDeviceNeverTouchesTheNativeSide) {
    // The device kind is set before the bridge is created and initialised, so both see a device
    // with only Huawei services.
    SandboxSettings::SetOverride(platform::SandboxDevice::kSection, {{"hmsOnly", true}});
    Bridge();
    Server({{"INTERSTITIALS_ACTIVE", "true"}});
    FirebaseRemoteConfig::Initialize();
    FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
    // Two seconds are far more than both delays together, so an answer from the native side would
    // have shown up by now.
    ctx.RunSeconds(2.0f);
    // The flag is set although no event comes, so code that waits for the flag can go on while
    // code that waits for the event would not.
    EXPECT_TRUE(FirebaseRemoteConfig::FirebaseConfigInitialized());
    EXPECT_EQ(initialized + successes + failures, 0) << "no event is ever raised";
    EXPECT_FALSE(SandboxRemoteConfig::getInstance().initialized());
    EXPECT_EQ(SandboxRemoteConfig::getInstance().fetchCount(), 0);
    EXPECT_FALSE(RemoteData::INTERSTITIALS_ACTIVE());
}

TEST_F(RemoteConfigTest, NoBridgeObjectMeansEveryKeyIsMissing) {
    // Without a bridge the lookup gives empty text, the same as for an unknown key, so callers
    // need no separate check.
    EXPECT_EQ(FirebaseRemoteConfig::GetValueForKey("INTERSTITIALS_ACTIVE"), "");
    // The native side's answer has nobody to go to: logged, not fatal.
    FirebaseRemoteConfig::Initialize();
    ctx.RunSeconds(0.2f);
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "nobody received OnInitializeSucceeded"));
}

TEST(RemoteDataParse, IntegersAndBooleansInTheirStrictForms) {
    EXPECT_EQ(RemoteData::ParseInt("42"), 42);
    EXPECT_EQ(RemoteData::ParseInt("+7"), 7);
    EXPECT_EQ(RemoteData::ParseInt("-7"), -7);
    // No blanks, exponents or hex are accepted, and a number too large for an int gives no value
    // instead of wrapping round.
    for (const char* bad : {"", "+", "-", "4 2", "1e3", "0x10", " 5", "99999999999"})
        EXPECT_FALSE(RemoteData::ParseInt(bad).has_value()) << bad;
    EXPECT_EQ(RemoteData::ParseBool("tRuE"), true);
    EXPECT_EQ(RemoteData::ParseBool("FALSE"), false);
    // The trailing blank in "true " is refused: booleans are not trimmed, unlike the review
    // version.
    for (const char* bad : {"", "1", "yes", "true "}) EXPECT_FALSE(RemoteData::ParseBool(bad).has_value()) << bad;
}

}  // namespace
}  // namespace Halvane::HyperCasual::test
