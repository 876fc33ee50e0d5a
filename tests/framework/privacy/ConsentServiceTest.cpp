// The consent service's own rules, with scripted views beside the real ones: errors of a view, setting and
// reading statuses, the management view.
#include <gtest/gtest.h>

#include "PrivacyTestSupport.h"
#include "framework/privacy/PrivacyTypes.h"
#include "support/TempDir.h"

namespace Tessaril::Privacy::test {
namespace {

// A view that answers what the test says, and remembers what it was shown.
class ScriptedView : public IConsentView {
public:
    // The tests never hold a view object, since views are made by the registered factory. Script
    // and record are therefore static and shared by all instances.
    static inline ConsentType supported = ConsentType::All;
    static inline std::optional<ConsentViewResult> answer;  // none: grant everything shown
    static inline std::vector<std::vector<ConsentState>> shown;

    ConsentType SupportedConsentTypes() const override { return supported; }
    platform::Task<ConsentViewResult> Show(const std::vector<ConsentState>& states) override {
        // Recorded before the answer is chosen, so a view that returns an error still counts as
        // shown. The answer is not used up: a later Show repeats it.
        shown.push_back(states);
        if (answer) return platform::Task<ConsentViewResult>::FromResult(*answer);
        std::vector<ConsentState> granted;
        for (const auto& s : states) granted.emplace_back(s.ConsentType(), ConsentStatus::Granted);
        return platform::Task<ConsentViewResult>::FromResult(ConsentViewResult(granted));
    }
};
const std::string kScripted = "Tests.ScriptedView";

class ConsentServiceTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each TEST_F, so this clears what an earlier test left in
    // the statics. Without it a scripted error would answer the next test's view as well.
    ConsentServiceTest() {
        ScriptedView::supported = ConsentType::All;
        ScriptedView::answer.reset();
        ScriptedView::shown.clear();
    }
    // Starts a launch whose consent node is `node`, with the scripted view known.
    std::unique_ptr<Launch> Start(const nlohmann::json& node, const nlohmann::json& sandbox = Sandbox()) {
        auto launch = std::make_unique<Launch>(dir.path(), Document(node), sandbox);
        PrivacyTypes::Current().views.Register(kScripted, [] { return std::make_shared<ScriptedView>(); });
        launch->Start();
        return launch;
    }
    platform::test::TempDir dir;
};

TEST_F(ConsentServiceTest, ViewErrorIsReturnedAndEarlierAnswersAreDropped) {
    // Neither entry asks automatically, so nothing is shown until the test asks. The request then
    // covers two entries: the first brings up the real popup, the second the scripted view.
    nlohmann::json node = {{"consentTypeViewConfigurations",
                            {ViewConfig(ConsentType::PrivacyPolicy, kPolicyView, false),
                             ViewConfig(ConsentType::Profiling, kScripted, false)}},
                           {"consentStatusDataTypeName", kKeyValueStore}};
    auto launch = Start(node);
    ScriptedView::answer = ConsentViewResult::FromError("The player closed the screen");
    auto result = Launch::Consent()->AskForConsentAsync(ConsentType::PrivacyPolicy | ConsentType::Profiling);
    ASSERT_TRUE(Completes(*launch, result));
    EXPECT_EQ(launch->PopupsShown(), 1) << "the popup came first and was accepted";
    EXPECT_EQ(result.Result().Error(), "The player closed the screen");
    // -1 is what StoredStatus gives for a missing key. The accepted policy was not written: when a
    // later view of the same request fails, the answers already collected are not applied.
    EXPECT_EQ(StoredStatus(ConsentType::PrivacyPolicy), -1);
    EXPECT_TRUE(launch->AnswerChanges().empty());
    EXPECT_TRUE(launch->log.Contains(
        "ConsentService AskForConsentAsync for type Profiling using view Tests.ScriptedView returned an error: 'The "
        "player closed the screen'."));
}

TEST_F(ConsentServiceTest, AnswersAreAppliedOnlyWhereTheyChangeAndLoggedPerState) {
    nlohmann::json node = {{"consentTypeViewConfigurations",
                            {ViewConfig(ConsentType::Analytics | ConsentType::Profiling, kScripted, false)}},
                           {"consentStatusDataTypeName", kKeyValueStore}};
    auto launch = Start(node);
    // Raises no change, so AnswerChanges below holds only what the view's answer causes. Analytics
    // is Granted before and after the view, Profiling goes from Unknown to Denied: one change out
    // of two answers.
    Launch::Consent()->SetConsentStatus(ConsentType::Analytics, ConsentStatus::Granted);
    ScriptedView::answer = ConsentViewResult(
        {{ConsentType::Analytics, ConsentStatus::Granted}, {ConsentType::Profiling, ConsentStatus::Denied}});
    auto result = Launch::Consent()->AskForConsentAsync(ConsentType::Profiling);
    ASSERT_TRUE(Completes(*launch, result));
    // The view is shown all of its entry's types, not only the requested one, with their current statuses.
    ASSERT_EQ(ScriptedView::shown.size(), 1u);
    EXPECT_EQ(ScriptedView::shown[0], (std::vector<ConsentState>{{ConsentType::Analytics, ConsentStatus::Granted},
                                                                 {ConsentType::Profiling, ConsentStatus::Unknown}}));
    EXPECT_EQ(launch->AnswerChanges(),
              (std::vector<std::pair<ConsentType, ConsentStatus>>{{ConsentType::Profiling, ConsentStatus::Denied}}));
    EXPECT_EQ(StoredStatus(ConsentType::Profiling), 2);
    EXPECT_TRUE(
        launch->log.Contains("ConsentService AskForConsentAsync for type Analytics, Profiling using view "
                             "Tests.ScriptedView returned:\nAnalytics : Granted\nProfiling : Denied"));
    EXPECT_TRUE(launch->log.Contains(
        "ConsentService ApplyStates consent type 'Profiling' status changed from 'Unknown' to 'Denied'."));
}

TEST_F(ConsentServiceTest, SetAndGetConsentStatus) {
    // The shipped node asks for policy and analytics by itself. A popup that is never answered
    // keeps its answers from mixing with the statuses set here.
    auto launch = Start(ShippedConsentNode(), Sandbox(false, /*popupNeverAnswered=*/true));
    ConsentService& consent = *Launch::Consent();

    // Setting applies to each single type in the flags, raises nothing and writes the store directly.
    consent.SetConsentStatus(ConsentType::Profiling | ConsentType::Over16YearsOld, ConsentStatus::Denied);
    EXPECT_EQ(consent.GetConsentStatus(ConsentType::Profiling), ConsentStatus::Denied);
    EXPECT_EQ(StoredStatus(ConsentType::Over16YearsOld), 2);
    // The full list is checked here, not AnswerChanges: the test runs no frames, so the device's
    // answer, a quarter second away, has not come in.
    EXPECT_TRUE(launch->changes.empty());

    // The advertising identifier follows the device.
    consent.SetConsentStatus(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
    EXPECT_TRUE(launch->log.Contains(
        platform::LogType::Warning,
        "You can't set advertising identifier consent status on Android. This action will have no effect!"));

    // Reading accepts single types only.
    for (ConsentType flags :
         {ConsentType::PrivacyPolicy | ConsentType::Analytics, ConsentType::All, ConsentType::None}) {
        SCOPED_TRACE(ToString(flags));
        // Otherwise the warning from the previous flags would satisfy the check below.
        launch->log.Clear();
        EXPECT_EQ(consent.GetConsentStatus(flags), ConsentStatus::Unknown);
        EXPECT_TRUE(launch->log.Contains(platform::LogType::Warning,
                                         "ConsentService GetConsentStatus invalid 'consentType'. GetConsentStatus "
                                         "method does not support 'consentType' parameter in form of bitmask."));
    }
}

TEST_F(ConsentServiceTest, ManagementView) {
    {
        // The shipped node names no management view, so the task is already complete on return,
        // with an error. The block ends this launch, and with it the Core host, before the second
        // launch uses the same folder.
        auto launch = Start(ShippedConsentNode(), Sandbox(false, true));
        auto result = Launch::Consent()->OpenConsentManagementAsync();
        ASSERT_TRUE(result.IsCompleted());
        EXPECT_EQ(result.Result().Error(), "Configuration consent view is not configured.");
    }
    nlohmann::json node = ShippedConsentNode();
    node["consentManagementViewTypeName"] = kScripted;
    // Entry 0 is the popup for policy and analytics. Left automatic, it could be accepted around
    // the end of the one second run below and add changes of its own. Entry 1 stays automatic so
    // that the device can answer.
    node["consentTypeViewConfigurations"][0]["askForConsentAutomatically"] = false;
    auto launch = Start(node);
    launch->RunSeconds(1.0f);  // the device answers the advertising identifier
    // Five types are shown but only one is answered. The other four keep their statuses, so one
    // change is raised.
    ScriptedView::answer = ConsentViewResult({{ConsentType::Analytics, ConsentStatus::Denied}});
    auto result = Launch::Consent()->OpenConsentManagementAsync();
    ASSERT_TRUE(Completes(*launch, result));
    ASSERT_EQ(ScriptedView::shown.size(), 1u);
    EXPECT_EQ(ScriptedView::shown[0].size(), 5u) << "the management view sees every type";
    EXPECT_EQ(launch->AnswerChanges(),
              (std::vector<std::pair<ConsentType, ConsentStatus>>{{ConsentType::Analytics, ConsentStatus::Denied}}));
    EXPECT_EQ(StoredStatus(ConsentType::Analytics), 2);
}

TEST_F(ConsentServiceTest, ConsentTypesReadAsNumbersOrNames) {
    struct Case {
        nlohmann::json value;
        ConsentType expected;
    };
    const Case cases[] = {
        {3, ConsentType::PrivacyPolicy | ConsentType::Analytics},
        {"PrivacyPolicy, Analytics", ConsentType::PrivacyPolicy | ConsentType::Analytics},
        {"All", ConsentType::All},
        {"8", ConsentType::AdvertisingIdentifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        nlohmann::json node = {
            {"consentTypeViewConfigurations", {{{"consentType", c.value}, {"consentViewTypeName", kScripted}}}},
            {"consentStatusDataTypeName", kKeyValueStore}};
        // Each case gets its own folder, so no stored status carries over. Declared before the
        // launch, so it is destroyed after it.
        platform::test::TempDir caseDir;
        Launch launch(caseDir.path(), Document(node), Sandbox());
        PrivacyTypes::Current().views.Register(kScripted, [] { return std::make_shared<ScriptedView>(); });
        launch.Start();
        // With a single entry, the supported types are that entry's parsed value. The number 3 is
        // 1 + 2, policy and analytics together; the text "8" is read as a number, not as a name.
        EXPECT_EQ(Launch::Consent()->supportedConsentTypes(), c.expected);
    }
    // Names as the flags print them, both ways; unnamed bits print as the number.
    const std::pair<ConsentType, const char*> names[] = {
        {ConsentType::None, "None"},
        {ConsentType::All, "All"},
        {ConsentType::AdvertisingIdentifier | ConsentType::PrivacyPolicy, "PrivacyPolicy, AdvertisingIdentifier"},
        {static_cast<ConsentType>(33), "33"},
    };
    // Text and flags must convert back to each other. Names come out in a fixed order, not the
    // order they were combined in. 33 is 32 + 1: bit 32 has no name, so the whole value prints as
    // a number, without a name for bit 1.
    for (const auto& [type, text] : names) {
        EXPECT_EQ(ToString(type), text);
        ConsentType parsed;
        // An assertion, since parsed has no value to compare when parsing fails.
        ASSERT_TRUE(TryParseConsentType(text, parsed)) << text;
        EXPECT_EQ(parsed, type);
    }
    ConsentType ignored;
    EXPECT_FALSE(TryParseConsentType("Analytics, Nonsense", ignored));
}

}  // namespace
}  // namespace Tessaril::Privacy::test
