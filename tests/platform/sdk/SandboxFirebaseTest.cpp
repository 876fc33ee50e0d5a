/*
 * Checks the sandbox versions of Firebase Analytics and Crashlytics: which events and properties
 * are accepted, what is cut to length, and what ends up in the recorder. Accepted events carry the
 * consent state of the moment they were logged. Identifier and token requests answer through
 * callbacks once simulated time has run, and events meant to be sent once per installation are
 * remembered in Prefs.
 */
#include "platform/sdk/SandboxFirebase.h"

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxCrashlytics.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/storage/Prefs.h"

namespace platform {
namespace {

class SandboxFirebaseTest : public ::testing::Test {
protected:
    SandboxFirebaseTest() { Debug::SetPrintToStderr(false); }
    int64_t Count(const char* name) {
        return ctx.Get<AnalyticsRecorder>().Count(SandboxFirebase::kSink, std::string_view(name));
    }
    EngineContext ctx;
    LogCapture log;
};

TEST_F(SandboxFirebaseTest, EventNamesAndParametersAreValidatedAsTheSdkDoes) {
    struct Case {
        std::string name;
        bool accepted;
    };
    // A name must start with a letter, contain only letters, digits and underscores, avoid the
    // reserved prefixes and be at most 40 characters long. The last two entries sit on either side
    // of that length.
    const Case cases[] = {{"ad", true},
                          {"ads_5", true},
                          {"A1_b", true},
                          {"", false},
                          {"5ads", false},
                          {"_ad", false},
                          {"ad-fill", false},
                          {"firebase_x", false},
                          {"google_x", false},
                          {"ga_x", false},
                          {std::string(40, 'a'), true},
                          {std::string(41, 'a'), false}};
    for (const Case& c : cases) EXPECT_EQ(SandboxFirebase::LogEvent(c.name), c.accepted) << c.name;
    // The event name is valid here; one bad parameter name is enough to refuse the whole event.
    EXPECT_FALSE(SandboxFirebase::LogEvent("ad", {{"bad-name", 1}}));
    nlohmann::json many = nlohmann::json::object();
    // 26 parameters is one more than the 25 Firebase allows per event.
    for (int i = 0; i < 26; ++i) many["p" + std::to_string(i)] = i;
    EXPECT_FALSE(SandboxFirebase::LogEvent("ad", many));
    ASSERT_TRUE(SandboxFirebase::LogEvent("long", {{"text", std::string(150, 'x')}, {"n", 2.5}}));
    auto rows = ctx.Get<AnalyticsRecorder>().Rows(SandboxFirebase::kSink, "long");
    ASSERT_EQ(rows.size(), 1u);
    // The event's own parameters are nested under "params", beside "consent". Too long a text is
    // shortened from 150 to 100 characters instead of causing a refusal.
    EXPECT_EQ(rows[0].params["params"]["text"].get<std::string>().size(), 100u) << "text values are cut to 100";
    EXPECT_EQ(rows[0].params["params"]["n"], 2.5);
    EXPECT_EQ(rows[0].params["consent"], "unknown");
}

TEST_F(SandboxFirebaseTest, LogOnceSendsOncePerInstallation) {
    EXPECT_TRUE(SandboxFirebase::LogEventOnce("no_tablet"));
    EXPECT_FALSE(SandboxFirebase::LogEventOnce("no_tablet"));
    EXPECT_EQ(Count("no_tablet"), 1);
    // The mark is stored under "event_" + name + "_tracked". Changing that pattern would make
    // installed copies send their events again.
    EXPECT_EQ(Prefs::GetInt("event_no_tablet_tracked"), 1);
    // Plants the mark by hand, so the refusal below comes from the stored value and not from
    // anything sent in this test.
    Prefs::SetInt("event_ad_revenue_over_1_tracked", 1);  // sent by an earlier launch
    EXPECT_FALSE(SandboxFirebase::LogEventOnce("ad_revenue_over_1"));
    EXPECT_FALSE(SandboxFirebase::LogEventOnce("bad-name"));
    EXPECT_EQ(Prefs::GetInt("event_bad-name_tracked"), 0) << "a dropped event is not marked as sent";
}

TEST_F(SandboxFirebaseTest, UserPropertiesAndConsent) {
    // Too long a value is cut from 40 to 36 characters and accepted, while a 25-character property
    // name is refused outright.
    EXPECT_TRUE(SandboxFirebase::SetUserProperty("ad_network", std::string(40, 'n')));
    EXPECT_EQ(SandboxFirebase::UserProperty("ad_network").size(), 36u);
    EXPECT_FALSE(SandboxFirebase::SetUserProperty(std::string(25, 'p'), "v"));
    // Setting an empty value succeeds and clears the property.
    EXPECT_TRUE(SandboxFirebase::SetUserProperty("ad_network", ""));
    EXPECT_EQ(SandboxFirebase::UserProperty("ad_network"), "");

    SandboxFirebase::SetAnalyticsConsent(false);
    // Withheld consent does not stop the event from being recorded; it only changes the state
    // stored with it.
    SandboxFirebase::LogEvent("ad");
    EXPECT_EQ(SandboxFirebase::AnalyticsConsent(), SandboxFirebase::Consent::Withheld);
    EXPECT_EQ(ctx.Get<AnalyticsRecorder>().Rows(SandboxFirebase::kSink, "ad").at(0).params["consent"], "withheld");
}

TEST_F(SandboxFirebaseTest, IdsAnswerLaterOnTheMainThreadAndTheInstanceIdIsStable) {
    SandboxSettings::SetOverride(SandboxFirebase::kSection, {{"appInstanceIdDelaySeconds", 0.5}});
    std::vector<std::string> ids;
    SandboxFirebase::RequestAppInstanceId([&](const std::string& id) { ids.push_back(id); });
    // Both requests are pending at the same time and must still receive the same 32-character id.
    SandboxFirebase::RequestAppInstanceId([&](const std::string& id) { ids.push_back(id); });
    ctx.RunSeconds(0.4f);
    EXPECT_TRUE(ids.empty());
    ctx.RunSeconds(0.2f);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[0].size(), 32u);

    SandboxSettings::SetOverride(SandboxFirebase::kSection, {{"authTokenFails", true}, {"authTokenDelaySeconds", 0}});
    // The optional separates "no answer yet" from the empty string that reports a failed request.
    std::optional<std::string> token;
    SandboxFirebase::RequestInstallationAuthToken([&](const std::string& t) { token = t; });
    // With a delay of 0 a single frame is enough for the answer.
    ctx.RunFrame();
    ASSERT_TRUE(token.has_value());
    EXPECT_EQ(*token, "");
    EXPECT_TRUE(log.Contains(LogType::Warning, "auth token request failed"));
}

TEST_F(SandboxFirebaseTest, CrashlyticsKeepsTheLatestKeysAndMarksWhatIsNotCollected) {
    SandboxCrashlytics::SetCustomKey("map", "1");
    SandboxCrashlytics::SetCustomKey("map", "2");
    EXPECT_EQ(SandboxCrashlytics::CustomKeys().at("map"), "2");
    // With "map" this makes 71 different keys, more than the limit, so the size must stop at
    // kMaxCustomKeys.
    for (int i = 0; i < 70; ++i) SandboxCrashlytics::SetCustomKey("k" + std::to_string(i), "v");
    EXPECT_EQ(SandboxCrashlytics::CustomKeys().size(), SandboxCrashlytics::kMaxCustomKeys);
    SandboxCrashlytics::SetCrashlyticsCollectionEnabled(false);
    // With collection switched off the entry is still recorded, but marked as not collected.
    SandboxCrashlytics::Log("after");
    auto rows = ctx.Get<AnalyticsRecorder>().Rows(SandboxCrashlytics::kSink, "log");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].params["collected"], false);
}

}  // namespace
}  // namespace platform
