// The consent flow end to end: the host starts the privacy services, the consent service asks through the
// sandbox popup and the advertising-identifier bridge, and the answers land in the key-value store.
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "PrivacyTestSupport.h"
#include "framework/localization/LocalizationService.h"
#include "framework/localization/SystemLocaleSource.h"
#include "framework/privacy/PrivacyPolicyView.h"
#include "framework/privacy/PrivacyTypes.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/AdvertisingIdBridge.h"
#include "platform/sdk/SystemLocale.h"
#include "support/TempDir.h"

namespace Tessaril::Privacy::test {
namespace {

using Change = std::pair<ConsentType, ConsentStatus>;

// Launches built on the same `dir` act as successive runs on one device: what one stores, the next
// one finds. gtest makes a new fixture for each test, so nothing passes between tests. Tests with
// a table use a folder per case where the cases must not affect each other, and share `dir` where
// they must.
class ConsentFlowTest : public ::testing::Test {
protected:
    platform::test::TempDir dir;
};

// The two blocks are two runs of the game. The scopes matter: the first Launch must be destroyed
// before the second is built on the same folder.
TEST_F(ConsentFlowTest, FirstLaunchAsksOnceThroughThePopupAndTheNextLaunchAsksNothing) {
    {
        Launch launch(dir.path(), Document(ShippedConsentNode()), Sandbox());
        launch.Start();
        ASSERT_TRUE(launch.started);
        // The popup is not up right after Start(), because the advertising identifier is asked for
        // first. Frames have to run until it shows.
        ASSERT_TRUE(launch.RunUntil([] { return platform::NativePrivacyPopup::IsShowing(); }));
        // The popup carries the configured texts (no localization service: the fixed ones) and the links.
        auto shown = platform::NativePrivacyPopup::Current();
        EXPECT_EQ(shown->title, "Important Notice");
        EXPECT_EQ(shown->acknowledgeButton, "Accept & Continue");
        EXPECT_EQ(shown->ppUrl, "https://halvane.games/legal/privacy");
        EXPECT_EQ(shown->tosUrl, "https://halvane.games/legal/terms");
        // No localization service is registered in this launch. The view reports that as an error
        // and still shows its fixed texts, so the player can answer.
        EXPECT_TRUE(launch.log.Contains(platform::LogType::Error, PrivacyPolicyView::NoLocalizationError));
        EXPECT_TRUE(launch.log.Contains("using view " + kPolicyView));
        EXPECT_NE(platform::GameObject::Find(PrivacyPolicyView::ProxyObjectName), nullptr);
        EXPECT_TRUE(launch.AnswerChanges().empty()) << "nothing is stored before the player answers";

        // Nothing here accepts the popup: the sandbox does so by itself unless told otherwise. One
        // acceptance yields two changes, one for each type that was asked.
        ASSERT_TRUE(launch.RunUntil([&] { return launch.AnswerChanges().size() == 2; }));
        // Gives a second popup or a repeated change time to turn up before the counts are checked.
        launch.RunSeconds(0.5f);
        EXPECT_EQ(launch.PopupsShown(), 1);
        EXPECT_EQ(launch.AnswerChanges(), (std::vector<Change>{{ConsentType::PrivacyPolicy, ConsentStatus::Granted},
                                                               {ConsentType::Analytics, ConsentStatus::Granted}}));
        // In the store 1 is Granted, 2 is Denied and -1 means that no value was written.
        EXPECT_EQ(StoredStatus(ConsentType::PrivacyPolicy), 1);
        EXPECT_EQ(StoredStatus(ConsentType::Analytics), 1);
        EXPECT_EQ(StoredStatus(ConsentType::Profiling), -1) << "types not asked are not written";
        EXPECT_EQ(platform::GameObject::Find(PrivacyPolicyView::ProxyObjectName), nullptr)
            << "the proxy object goes with the popup";
        // The pending state must end with the popup. While a view is pending, another request
        // fails with MultipleScreensError.
        EXPECT_FALSE(PrivacyPolicyView::IsPending());
    }
    {
        Launch launch(dir.path(), Document(ShippedConsentNode()), Sandbox());
        // Read before Start(), as the count already includes the popup of the first run. The check
        // below is for no increase, not for zero.
        int64_t shownBefore = launch.PopupsShown();  // the analytics log lives in the shared data folder
        launch.Start();
        // A popup that never comes cannot be waited for, so the launch runs for a fixed time and
        // the count is compared afterwards.
        launch.RunSeconds(3.0f);
        EXPECT_EQ(launch.PopupsShown(), shownBefore);
        EXPECT_FALSE(platform::NativePrivacyPopup::IsShowing());
        EXPECT_TRUE(launch.AnswerChanges().empty());
        // Nobody was asked in this run, so these statuses can come only from what the first run
        // stored.
        EXPECT_EQ(Launch::Consent()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Granted);
        EXPECT_EQ(Launch::Consent()->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Granted);
        EXPECT_FALSE(launch.log.Contains("using view"));
    }
}

// The advertising-identifier status follows the device's limit-ad-tracking setting on every launch and is
// announced only when it differs from the stored one.
TEST_F(ConsentFlowTest, AdvertisingIdentifierStatusFollowsLimitAdTracking) {
    // One step is one launch. The steps build on each other, so their order is part of the test.
    struct Step {
        bool limitAdTracking;
        int stored;                         // afterwards
        std::vector<ConsentStatus> events;  // announced in that launch
    };
    // Traced: tracking limited gives 2 (Denied) and one event. The same setting again leaves 2 and
    // announces nothing. Lifting the limit gives 1 (Granted) and one event, and the last launch is
    // silent again.
    const Step steps[] = {
        {true, 2, {ConsentStatus::Denied}},    // first answer: stored and announced
        {true, 2, {}},                         // same setting: nothing
        {false, 1, {ConsentStatus::Granted}},  // changed between launches: picked up
        {false, 1, {}},
    };
    int launchNumber = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("launch " + std::to_string(++launchNumber));
        // All steps share `dir` on purpose: the comparison with the stored status works only if
        // the previous launch's store is still there.
        Launch launch(dir.path(), Document(ShippedConsentNode()), Sandbox(step.limitAdTracking));
        launch.Start();
        launch.RunSeconds(3.0f);  // the popup is accepted in the first launch, never shown afterwards
        std::vector<ConsentStatus> events;
        // The first launch also reports the answers from the popup, so the other types are
        // filtered out.
        for (const auto& [type, status] : launch.changes)
            if (type == ConsentType::AdvertisingIdentifier) events.push_back(status);
        EXPECT_EQ(events, step.events);
        EXPECT_EQ(StoredStatus(ConsentType::AdvertisingIdentifier), step.stored);
        // The stored number is the enum's own value, so it can be cast back to compare it with the
        // status the running service reports.
        EXPECT_EQ(Launch::Consent()->GetConsentStatus(ConsentType::AdvertisingIdentifier),
                  static_cast<ConsentStatus>(step.stored));
    }
}

TEST_F(ConsentFlowTest, SecondPopupWhilePendingFailsAndTheFirstGoesOn) {
    // With the automatic answer switched off the first popup stays up, which leaves time to send a
    // second request into it.
    Launch launch(dir.path(), Document(ShippedConsentNode()), Sandbox(false, /*popupNeverAnswered=*/true));
    launch.Start();
    ASSERT_TRUE(launch.RunUntil([] { return platform::NativePrivacyPopup::IsShowing(); }));

    // Analytics is a supported type, so the request is refused for one reason alone: a popup is
    // already showing.
    platform::Task<ConsentViewResult> second = Launch::Consent()->AskForConsentAsync(ConsentType::Analytics);
    ASSERT_TRUE(Completes(launch, second));
    EXPECT_EQ(second.Result().Error(), PrivacyPolicyView::MultipleScreensError);
    // A failed result carries no states. Callers have to check for an error before dereferencing
    // them.
    EXPECT_EQ(second.Result().ConsentsStates(), nullptr);
    // The refused request neither opens another popup nor stores an answer for the first.
    EXPECT_EQ(launch.PopupsShown(), 1);
    EXPECT_TRUE(launch.AnswerChanges().empty());

    launch.RunSeconds(5.0f);
    EXPECT_TRUE(platform::NativePrivacyPopup::IsShowing()) << "never answered: the flow keeps waiting";
    // Accepting by hand finishes the original request. Both of its types are answered, which shows
    // that the failed second request did not disturb it.
    platform::NativePrivacyPopup::Accept();
    ASSERT_TRUE(launch.RunUntil([&] { return launch.AnswerChanges().size() == 2; }));
    EXPECT_EQ(StoredStatus(ConsentType::Analytics), 1);
}

// Views are shown in priority order whatever order the configuration lists them in, and every type of a view's
// entry is shown to it.
TEST_F(ConsentFlowTest, AskingForAllShowsThePrivacyPolicyViewFirst) {
    // The advertising view is listed first to show that list order does not decide. The policy
    // view has two entries with two types each, which must be merged. Nothing asks automatically,
    // so the request below is the first one.
    nlohmann::json node = {{"consentTypeViewConfigurations",
                            {ViewConfig(ConsentType::AdvertisingIdentifier, kAdIdView, false),
                             ViewConfig(ConsentType::PrivacyPolicy | ConsentType::Analytics, kPolicyView, false),
                             ViewConfig(ConsentType::Profiling | ConsentType::Over16YearsOld, kPolicyView, false)}},
                           {"consentStatusDataTypeName", kKeyValueStore}};
    Launch launch(dir.path(), Document(node), Sandbox());
    launch.Start();
    // The policy view appears once although two entries name it.
    EXPECT_EQ(Launch::Consent()->ViewOrder(), (std::vector<std::string>{kPolicyView, kAdIdView}));

    platform::Task<ConsentViewResult> all = Launch::Consent()->AskForConsentAsync(ConsentType::All);
    ASSERT_TRUE(Completes(launch, all));
    ASSERT_FALSE(all.Result().HasError()) << all.Result().Error();
    std::vector<std::string> shownViews;
    // A view's request and its return are both logged with this phrase. Skipping the "returned"
    // lines leaves one message per view shown.
    for (const auto& entry : launch.log.entries())
        if (entry.message.find("AskForConsentAsync for type") != std::string::npos &&
            entry.message.find("returned") == std::string::npos)
            shownViews.push_back(entry.message);
    ASSERT_EQ(shownViews.size(), 2u);
    // The types of both policy entries arrive in a single request: PrivacyPolicy and Analytics
    // from one, Profiling and Over16YearsOld from the other.
    EXPECT_EQ(shownViews[0],
              "ConsentService AskForConsentAsync for type PrivacyPolicy, Analytics, Profiling, Over16YearsOld using "
              "view " +
                  kPolicyView + ".");
    EXPECT_EQ(shownViews[1],
              "ConsentService AskForConsentAsync for type AdvertisingIdentifier using view " + kAdIdView + ".");

    // The popup grants its four types; the advertising identifier keeps the device's answer.
    std::vector<ConsentState> states = *all.Result().ConsentsStates();
    // Four types from the popup and one from the advertising view make five states.
    EXPECT_EQ(states.size(), 5u);
    for (const ConsentState& state : states)
        EXPECT_EQ(state.ConsentStatus(), ConsentStatus::Granted) << ToString(state.ConsentType());
    EXPECT_EQ(StoredStatus(ConsentType::Over16YearsOld), 1);
    // Four and not five: AnswerChanges() leaves out the advertising identifier, whose status comes
    // from the device and not from the player.
    EXPECT_EQ(launch.AnswerChanges().size(), 4u);
}

// Configuration faults are logged with their texts; the host still starts, nothing crashes, and whatever
// depends on the answers keeps waiting.
TEST_F(ConsentFlowTest, ConfigurationFaultsAreLoggedAndLeaveTheSystemWaiting) {
    // Each case breaks one thing in the consent node and names the exact message expected for it.
    struct Case {
        const char* name;
        nlohmann::json consentNode;  // null: no "consent" node
        platform::LogType level;
        std::string logged;
    };
    // The last case has no list of views at all. Every type except the advertising identifier is
    // then asked for, and since no view supports any of them, the message gives 'None' as
    // supported.
    const Case cases[] = {
        {"missing consent node", nullptr, platform::LogType::Error,
         "'ConsentConfigNode' is not set up. This is required for ConsentService to work."},
        {"unknown view type",
         {{"consentTypeViewConfigurations",
           {ViewConfig(ConsentType::PrivacyPolicy | ConsentType::Analytics, "Tessaril.Privacy.NoSuchView", true)}},
          {"consentStatusDataTypeName", kKeyValueStore}},
         platform::LogType::Error,
         "ConsentService consent view type 'Tessaril.Privacy.NoSuchView' not found. Check 'ConsentConfigNode'."},
        {"view that does not support the types",
         {{"consentTypeViewConfigurations",
           {ViewConfig(ConsentType::PrivacyPolicy | ConsentType::Analytics, kAdIdView, true)}},
          {"consentStatusDataTypeName", kKeyValueStore}},
         platform::LogType::Error,
         "ConsentService AskForConsentAsync '" + kAdIdView +
             "' does not support consent types 'PrivacyPolicy, Analytics'. Asking for consent type 'PrivacyPolicy, "
             "Analytics' failed. Fix configuration in 'ConsentConfigNode'."},
        {"no list of views: every type is asked, none is supported",
         {{"consentStatusDataTypeName", kKeyValueStore}},
         platform::LogType::Error,
         "ConsentService AskForConsentAsync unable to ask for consent of type 'PrivacyPolicy, Analytics, Profiling, "
         "Over16YearsOld'. Supported consent types are 'None'. Configure consent views for missing types in "
         "'ConsentConfigNode'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so that Unknown below cannot be hidden by a stored answer.
        platform::test::TempDir caseDir;
        Launch launch(caseDir.path(), Document(c.consentNode), Sandbox());
        launch.Start();
        EXPECT_TRUE(launch.started) << "the consent service does not fail the host";
        // Long enough for a popup to appear if one were coming; the checks below need it to stay
        // away.
        launch.RunSeconds(3.0f);
        EXPECT_TRUE(launch.log.Contains(c.level, c.logged));
        EXPECT_EQ(launch.PopupsShown(), 0);
        // A faulty configuration must never be taken for an answer: the status stays Unknown,
        // neither Granted nor Denied.
        EXPECT_EQ(Launch::Consent()->GetConsentStatus(ConsentType::Analytics), ConsentStatus::Unknown);
        EXPECT_TRUE(launch.AnswerChanges().empty());
    }
}

// One of the two types has a usable view and the other does not. The request is refused as a
// whole: the supported half is not asked on its own, and no popup appears.
TEST_F(ConsentFlowTest, UnsupportedTypesFailWithTheirErrorText) {
    nlohmann::json node = {{"consentTypeViewConfigurations",
                            {ViewConfig(ConsentType::PrivacyPolicy, kPolicyView, false),
                             ViewConfig(ConsentType::Analytics, "Tessaril.Privacy.NoSuchView", false)}},
                           {"consentStatusDataTypeName", kKeyValueStore}};
    Launch launch(dir.path(), Document(node), Sandbox());
    launch.Start();
    // The entry with the unknown view adds nothing to the supported types, while the valid entry
    // beside it still counts.
    EXPECT_EQ(Launch::Consent()->supportedConsentTypes(), ConsentType::PrivacyPolicy);
    platform::Task<ConsentViewResult> result =
        Launch::Consent()->AskForConsentAsync(ConsentType::PrivacyPolicy | ConsentType::Analytics);
    // Checked without running a frame: the types are compared with the supported ones before any
    // view is created.
    ASSERT_TRUE(result.IsCompleted()) << "refused at once";
    EXPECT_EQ(result.Result().Error(), "Unable to ask for consent. Unsupported consent type.");
    EXPECT_TRUE(launch.log.Contains(platform::LogType::Error,
                                    "ConsentService AskForConsentAsync unable to ask for consent of type "
                                    "'PrivacyPolicy, Analytics'. Supported consent types are 'PrivacyPolicy'."));
    EXPECT_EQ(launch.PopupsShown(), 0);
}

TEST_F(ConsentFlowTest, StatusStoreFaultsAreLogged) {
    // A list, because the second store leads to two messages: its own about the missing module and
    // the controller's about the failed creation.
    struct Case {
        std::string store;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"Tessaril.Privacy.NoSuchStore",
         {"ConsentStatusController could not create instance of 'Tessaril.Privacy.NoSuchStore'. Consent statuses "
          "won't be saved. Check 'ConsentConfigNode'"}},
        {"Tessaril.Privacy.DataServiceConsentStatusData",
         {"DataServiceConsentStatusData requires Data module that is not installed. Either install Data module or "
          "change '$consentStatusDataTypeName' in '$ConsentConfigNode'.",
          "ConsentStatusController could not create instance of 'Tessaril.Privacy.DataServiceConsentStatusData'."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store);
        platform::test::TempDir caseDir;
        nlohmann::json node = ShippedConsentNode();
        // Only the store name changes. The views stay as shipped, so the popup is still expected.
        node["consentStatusDataTypeName"] = c.store;
        Launch launch(caseDir.path(), Document(node), Sandbox());
        launch.Start();
        for (const auto& text : c.logged) EXPECT_TRUE(launch.log.Contains(platform::LogType::Error, text)) << text;
        // Asked all the same; the answers only live as long as the service knows them.
        ASSERT_TRUE(launch.RunUntil([] { return platform::NativePrivacyPopup::IsShowing(); }));
        // Time for the sandbox to accept the popup.
        launch.RunSeconds(2.0f);
        // Without a working store nothing is written, and GetConsentStatus does not report Granted
        // afterwards either.
        EXPECT_EQ(StoredStatus(ConsentType::PrivacyPolicy), -1);
        EXPECT_EQ(Launch::Consent()->GetConsentStatus(ConsentType::PrivacyPolicy), ConsentStatus::Unknown);
    }
}

TEST_F(ConsentFlowTest, WithoutAnAdvertisingIdentifierSourceThatStatusStaysUnknown) {
    Launch launch(dir.path(), Document(ShippedConsentNode()), Sandbox());
    // Cleared before Start(), because the controller looks for the source while it starts. A
    // missing source is a warning and not an error, as the other types work without it.
    PrivacyTypes::Current().advertisingIdentifierStatusData.Clear();
    launch.Start();
    EXPECT_TRUE(launch.log.Contains(platform::LogType::Warning,
                                    "ConsentStatusController could not find implementation of "
                                    "'IAdvertisingIdentifierStatusData' for current platform. Status of "
                                    "AdvertisingIdentifier consent will stay Unknown."));
    // Nothing to wait for: the popup is up as soon as the service has started.
    EXPECT_TRUE(platform::NativePrivacyPopup::IsShowing());
    // The two popup types are answered as usual; the missing source affects one status and nothing
    // else.
    ASSERT_TRUE(launch.RunUntil([&] { return launch.AnswerChanges().size() == 2; }));
    EXPECT_EQ(Launch::Consent()->GetConsentStatus(ConsentType::AdvertisingIdentifier), ConsentStatus::Unknown);
    // The bridge must not be called at all, not even once with its answer thrown away.
    EXPECT_EQ(platform::AdvertisingIdBridge::getInstance().requestCount(), 0);
}

// The shipped document on a German device, with the localization service installed: the popup speaks German and
// links to the German policy pages.
TEST_F(ConsentFlowTest, ShippedDocumentOnAGermanDevice) {
    // The shipped document may contain comments, which the JSON parser rejects unless
    // ignore_comments is set. The `true` before it makes a malformed or missing file throw, and so
    // fail the test.
    std::ifstream in(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources" / "Core" / "config.json");
    nlohmann::json shipped = nlohmann::json::parse(in, nullptr, true, /*ignore_comments=*/true);
    // Only the logger section is swapped for the one the tests use; everything else is checked as
    // shipped.
    shipped["logger"] = Document(nullptr)["logger"];
    Launch launch(dir.path(), shipped, Sandbox());
    // A registry built by hand adds the localization service to the core and privacy services. It
    // must be set before Start(), which creates the services from it.
    auto registry = std::make_shared<ServiceRegistry>();
    registry->RegisterCoreServices();
    PrivacyServices::Register(*registry);
    Localization::LocalizationService::RegisterIn(*registry);
    Core::SetServiceRegistry(registry);
    // The language is set in two places: the popup's texts follow this source, while the policy
    // links follow SystemLocaleProvider below. Setting just one would mix German with the default
    // language.
    Localization::SystemLocaleSource::SetCurrent(
        std::make_shared<Localization::FixedSystemLocaleSource>(icu::Locale("de", "DE")));
    platform::SystemLocaleProvider::Initialize("de_DE.UTF-8");

    launch.Start();
    ASSERT_TRUE(launch.RunUntil([] { return platform::NativePrivacyPopup::IsShowing(); }));
    auto shown = platform::NativePrivacyPopup::Current();
    EXPECT_EQ(shown->title, "Wichtiger Hinweis");
    EXPECT_EQ(shown->acknowledgeButton, "Akzeptieren & Weiter");
    EXPECT_EQ(shown->cancelMessage, "Du musst zuerst die Datenschutzerklärung akzeptieren.");
    EXPECT_EQ(shown->ppUrl, "https://halvane.games/de/rechtliches/datenschutz");
    EXPECT_EQ(shown->tosUrl, "https://halvane.games/de/rechtliches/nutzungsbedingungen");
    // The counterpart to the first test: with the service registered, the view must not fall back
    // to its fixed texts.
    EXPECT_FALSE(launch.log.Contains(PrivacyPolicyView::NoLocalizationError));
    EXPECT_TRUE(platform::NativePrivacyPopup::PauseConfigured());

    // The answers are stored in the same way as in English; the language affects texts and links,
    // not the result.
    ASSERT_TRUE(launch.RunUntil([&] { return launch.AnswerChanges().size() == 2; }));
    EXPECT_EQ(StoredStatus(ConsentType::PrivacyPolicy), 1);
    EXPECT_EQ(StoredStatus(ConsentType::Analytics), 1);
}

}  // namespace
}  // namespace Tessaril::Privacy::test
