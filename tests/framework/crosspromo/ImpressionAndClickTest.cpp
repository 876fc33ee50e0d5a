/*
 * Checks what happens after an ad is shown or clicked: which target of the service's chain handles
 * it, what is sent to the server and which address is opened. Each test sets consent and server
 * behaviour, calls Start(), builds the ad's data with Info() and awaits the result of
 * ExecuteImpression or ExecuteClickAsync. It then compares that result with the requests the
 * server recorded, the captured log and the addresses the application opened. A separate table
 * tests the redirect decision as a plain function, without a service or server.
 */
#include <gtest/gtest.h>

#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/CrossPromoTestHarness.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/NopaImpressionTarget.h"
#include "framework/crosspromo/RedirectAndOpenStoreClickTarget.h"

namespace Tessaril::CrossPromo::test {
namespace {

using platform::LogType;
using Privacy::ConsentStatus;
using Privacy::ConsentType;

// The service's chains with their real targets against the scripted server; no waterfall source feeds the
// controllers here (one that answers nothing stands in), so each test builds the displayed ad's data itself.
class SilentWaterfallSource : public IWaterfallsSource {
public:
    // Ignores the controller callback, so the controllers stay empty and no queue request disturbs
    // the recorded traffic.
    void Initialize(GetAdController) override {}
    void Deinitialize() override {}
    platform::Task<SignResponse> GetSkAdNetworkSignatureAsync(std::string_view, AdUnit, int16_t) override {
        return platform::Task<SignResponse>::FromResult({});
    }
};

class ImpressionAndClickTest : public ::testing::Test {
protected:
    // The service address carries a path and a query of its own. The server records events only at
    // /api/event, so the event tests pass only if the target replaces both.
    ImpressionAndClickTest()
        : launch({{"waterfallsSource", "Silent"}}, {{"serviceUrl", nopa.Url("/somewhere/else?x=1")}}) {}

    // Call it after setting consent statuses and server behaviour: the service may look up the
    // identifier while it starts. Without consent the target gets a null consent pointer, which is
    // a different case from a consent service that answers Unknown.
    void Start(bool withConsent = true) {
        Nopa::NopaDependencies deps;
        deps.consent = withConsent ? &consent : nullptr;
        deps.adverts = &adverts;
        auto& types = CrossPromoTypes::Current();
        // Registered before Initialize, so that the name "Silent" from the configuration can be
        // resolved to this source.
        types.waterfallsSources.Register(
            "Silent", [] { return std::shared_ptr<IWaterfallsSource>(std::make_shared<SilentWaterfallSource>()); });
        // The factory gives its targets this fixture's fakes. They are raw pointers to members, so
        // the fixture has to outlive the targets.
        types.impressionTargets.Register("Tessaril.CrossPromo.Nopa.NopaImpressionTarget", [deps] {
            auto target = std::make_shared<Nopa::NopaImpressionTarget>();
            target->dependencies = deps;
            return std::shared_ptr<IImpressionTarget>(target);
        });
        service.Initialize();
        ASSERT_TRUE(service.IsInitialized());
        launch.RunFor(0.05);  // the identifier lookup answers
    }
    void TearDown() override { service.Deinitialize(); }

    // The impression address decides the route of a display: with one, the address itself is
    // fetched; with an empty one, the display is reported as a Nopa event. The app id ends every
    // address, so com.promoted is clicked at /click/com.promoted and counted under that name.
    DisplayedAdInfo Info(bool withImpressionUrl, const std::string& app = "com.promoted") {
        DisplayedAdInfo info;
        info.placementIdentifier = "default";
        info.creationId = nopa.Url("/files/" + app + ".png");
        info.promotedAppId = app;
        info.promotedAppName = "Promoted";
        info.clickTrackingUrl = nopa.Url("/click/" + app);
        info.impressionTrackingUrl = withImpressionUrl ? nopa.Url("/imp/" + app) : "";
        info.promotedMediaType = "game";
        return info;
    }
    // Runs frames until the task completes. A timeout gives nullopt, which equals neither true nor
    // false, so a task that hangs fails a test expecting false as well as one expecting true.
    std::optional<bool> Await(platform::Task<bool> task) {
        if (!launch.RunUntil([&] { return task.IsCompleted(); })) return std::nullopt;
        return task.Result();
    }
    std::vector<std::string> Events() {
        return nopa.Read([&] { return nopa.eventBodies; });
    }

    // Declared before launch because launch's initializer asks the server for its address; members
    // are initialized in declaration order.
    ScriptedNopaServer nopa;
    CrossPromoLaunch launch;
    TestConsentService consent;
    TestAdvertsService adverts;
    // Declared last and so destroyed first, while the fakes that its targets point to still exist.
    CrossPromoService service;
};

TEST_F(ImpressionAndClickTest, ChainsAreSortedByDescendingPriority) {
    Start();
    std::vector<int> impressions, clicks;
    for (auto& t : service.ImpressionTargets()) impressions.push_back(t->Priority());
    for (auto& t : service.ClickTargets()) clicks.push_back(t->Priority());
    // Pins the whole chain in the order it is tried, highest number first. A target that is added,
    // or a changed priority, shows up here.
    EXPECT_EQ(impressions, (std::vector<int>{0, -10}));
    EXPECT_EQ(clicks, (std::vector<int>{80, -1000}));
}

TEST_F(ImpressionAndClickTest, OwnImpressionAddressIsFetchedAndNopaIsNotTold) {
    Start();
    EXPECT_EQ(Await(service.ExecuteImpression(AdUnit::Interstitial, Info(true))), true);
    EXPECT_EQ(nopa.Read([&] { return nopa.impressionHits["com.promoted"]; }), 1);
    // More frames are run before checking for silence, since an event sent in parallel could
    // arrive after the impression has completed.
    launch.RunFor(0.1);
    EXPECT_TRUE(Events().empty());
}

TEST_F(ImpressionAndClickTest, FailingImpressionAddressIsTriedThreeTimesThenNoTargetIsSuitable) {
    nopa.impressionStatus = 503;
    Start();
    EXPECT_EQ(Await(service.ExecuteImpression(AdUnit::Banner, Info(true))), false);
    // One impression costs three requests when the address keeps answering 503. The result is
    // false because the Nopa target does not step in for an ad that has its own address.
    EXPECT_EQ(nopa.Read([&] { return nopa.impressionHits["com.promoted"]; }), 3);
    for (int attempt = 1; attempt <= 3; ++attempt)
        EXPECT_TRUE(launch.log.Contains(LogType::Warning, "[cp] Can't execute impression request on attempt " +
                                                              std::to_string(attempt) + " of 3."));
    EXPECT_TRUE(launch.log.Contains(LogType::Warning, "[cp] Could not find suitable target for impression!"));
    EXPECT_TRUE(Events().empty()) << "an ad with its own address is never reported to Nopa";
}

TEST_F(ImpressionAndClickTest, DisplayWithoutImpressionAddressIsSentAsNopaEvent) {
    consent.statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Granted;
    Start();
    EXPECT_EQ(Await(service.ExecuteImpression(AdUnit::EmbeddedSquare, Info(false))), true);
    ASSERT_EQ(Events().size(), 1u);
    // The ordered JSON type keeps the members as they were sent; the plain type would sort them by
    // name and hide a changed order.
    auto event = nlohmann::ordered_json::parse(Events()[0]);
    std::vector<std::string> members;
    for (auto& [k, v] : event.items()) members.push_back(k);
    EXPECT_EQ(members,
              (std::vector<std::string>{"tracking_idfa", "tracking_idfv", "app_id", "event_type", "placement_name",
                                        "promoted_app_name", "promoted_app_id", "promoted_app_type", "url", "asset"}));
    EXPECT_EQ(event["tracking_idfa"], adverts.identifier);
    // Sent as an explicit null, so the member is present in the list above.
    EXPECT_TRUE(event["tracking_idfv"].is_null());
    EXPECT_EQ(event["app_id"], "com.halvane.dunmere");
    EXPECT_EQ(event["event_type"], "display");
    EXPECT_EQ(event["placement_name"], "default") << "embedded squares report the default placement";
    EXPECT_EQ(event["promoted_app_id"], "com.promoted");
    EXPECT_EQ(event["url"], nopa.Url("/click/com.promoted"));
    EXPECT_EQ(event["asset"], nopa.Url("/files/com.promoted.png"));

    // The server's path is replaced by the event path.
    EXPECT_EQ(nopa.Read([&] { return nopa.eventBodies.size(); }), 1u);
}

// One row of the consent table. A status of nullopt leaves the type out of the fake's map, which
// then answers Unknown. The last field matters only when an event is expected.
struct ConsentCase {
    const char* name;
    std::optional<ConsentStatus> analytics;
    std::optional<ConsentStatus> advertisingIdentifier;
    bool withConsentService;
    bool eventSent;
    bool realIdentifier;
};

// Adds the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class NopaEventConsentTest : public ImpressionAndClickTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(NopaEventConsentTest, ConsentDecidesWhetherAndWithWhichIdentifier) {
    const ConsentCase& c = GetParam();
    if (c.analytics) consent.statuses[ConsentType::Analytics] = *c.analytics;
    if (c.advertisingIdentifier) consent.statuses[ConsentType::AdvertisingIdentifier] = *c.advertisingIdentifier;
    Start(c.withConsentService);
    auto handled = Await(service.ExecuteImpression(AdUnit::Rewarded, Info(false)));
    ASSERT_TRUE(handled.has_value());
    // When no event may be sent the target declines the display, so the chain ends with false and
    // the missing-target message instead of reporting success.
    EXPECT_EQ(*handled, c.eventSent);
    launch.RunFor(0.05);
    ASSERT_EQ(Events().size(), c.eventSent ? 1u : 0u);
    if (!c.eventSent) {
        EXPECT_TRUE(launch.log.Contains("[cp] Could not find suitable target for impression!"));
        return;
    }
    auto event = nlohmann::json::parse(Events()[0]);
    EXPECT_EQ(event["placement_name"], "rewarded");
    EXPECT_EQ(event["tracking_idfa"], c.realIdentifier ? adverts.identifier : std::string(Nopa::kZeroIdfa));
}

// Two separate rules show in the rows. Analytics stops the event only when denied; Unknown lets it
// through. The advertising identifier must be granted to be sent, otherwise the zero value takes
// its place. Without a consent service nothing is held back: the event goes out with the real
// identifier.
INSTANTIATE_TEST_SUITE_P(
    Consents, NopaEventConsentTest,
    ::testing::Values(
        ConsentCase{"analytics_denied", ConsentStatus::Denied, ConsentStatus::Granted, true, false, false},
        ConsentCase{"analytics_unknown_id_unknown", std::nullopt, std::nullopt, true, true, false},
        ConsentCase{"analytics_granted_id_denied", ConsentStatus::Granted, ConsentStatus::Denied, true, true, false},
        ConsentCase{"both_granted", ConsentStatus::Granted, ConsentStatus::Granted, true, true, true},
        ConsentCase{"no_consent_service", std::nullopt, std::nullopt, false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImpressionAndClickTest, IdentifierGrantedLaterIsFetchedForLaterEvents) {
    Start();
    EXPECT_EQ(adverts.calls, 0);
    consent.Answer(ConsentType::AdvertisingIdentifier, ConsentStatus::Granted);
    // Checked without running a frame: the lookup starts inside the consent event itself. Before
    // the answer the status was Unknown, and the identifier had not been read.
    EXPECT_EQ(adverts.calls, 1);
    ASSERT_EQ(Await(service.ExecuteImpression(AdUnit::Banner, Info(false))), true);
    EXPECT_EQ(nlohmann::json::parse(Events().at(0))["tracking_idfa"], adverts.identifier);
}

TEST_F(ImpressionAndClickTest, ServerSideEventFailureIsLoggedWithoutIdentifierAndNotRetried) {
    nopa.eventStatus = 500;
    // Granted, so that the request really carries the identifier and the search through the log at
    // the end has something to find if it were written out.
    consent.statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Granted;
    Start();
    // A 500 from the event address still counts as handled, unlike the impression address above,
    // where failures lead to false. One recorded event after further frames shows that there is no
    // second attempt.
    EXPECT_EQ(Await(service.ExecuteImpression(AdUnit::Banner, Info(false))), true) << "the attempt has ended";
    launch.RunFor(0.1);
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_TRUE(launch.log.Contains(LogType::Error, "[nopa] Impression event failed server-side.\nHttp code:500"));
    for (const auto& e : launch.log.entries())
        EXPECT_EQ(e.message.find(adverts.identifier), std::string::npos) << e.message;
}

TEST_F(ImpressionAndClickTest, ClickRedirectToGooglePlayOpensTheStoreApp) {
    Start();
    platform::Application::State();  // opened addresses are recorded headless
    // The list belongs to the application and may already hold entries, so the test compares its
    // growth and last element.
    const auto before = platform::Application::openedUrls().size();
    EXPECT_EQ(Await(service.ExecuteClickAsync(AdUnit::Interstitial, Info(true, "com.halvane.quarry"))), true);
    ASSERT_EQ(platform::Application::openedUrls().size(), before + 1);
    // The server answers /click/com.halvane.quarry with a redirect to the store's web page, and
    // the id from its query ends up in the market address. The click address is requested once.
    EXPECT_EQ(platform::Application::openedUrls().back(), "market://details?id=com.halvane.quarry");
    EXPECT_EQ(nopa.Read([&] { return nopa.clickHits; }), 1);
}

TEST_F(ImpressionAndClickTest, RedirectToAnotherSchemeIsNotFollowedAndTheClickAddressOpensInstead) {
    nopa.redirectTarget = "intent://launch#Intent;scheme=evil;end";
    Start();
    const auto before = platform::Application::openedUrls().size();
    // The click still succeeds: the refused redirect is not opened, and the original click address
    // is opened in its place, exactly once.
    EXPECT_EQ(Await(service.ExecuteClickAsync(AdUnit::Banner, Info(true))), true);
    ASSERT_EQ(platform::Application::openedUrls().size(), before + 1);
    EXPECT_EQ(platform::Application::openedUrls().back(), nopa.Url("/click/com.promoted"));
}

TEST_F(ImpressionAndClickTest, ClickWithoutUsableAddressFindsNoTarget) {
    Start();
    DisplayedAdInfo info = Info(true);
    // With a script address no target of the click chain accepts the ad, so the result is false
    // and the fallback does not open it either.
    info.clickTrackingUrl = "javascript:alert(1)";
    EXPECT_EQ(Await(service.ExecuteClickAsync(AdUnit::Banner, info)), false);
    EXPECT_TRUE(launch.log.Contains(LogType::Warning, "[cp] Could not find suitable target for invoking click!"));
}

// A server answer and the address to open for it. An empty expected value means that the answer
// gives nothing to open.
struct RedirectCase {
    const char* name;
    long status;
    std::string location;
    std::string expected;
};

// Needs no fixture, since ResolveTarget is called as a static function and works from its three
// arguments.
class RedirectTargetTest : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(RedirectTargetTest, ResolvesWhatToOpen) {
    const RedirectCase& c = GetParam();
    // The first argument is the click address that was requested. It serves as the base for
    // relative locations and is the result when the answer is no redirect.
    EXPECT_EQ(RedirectAndOpenStoreClickTarget::ResolveTarget("https://track.example/c/1?u=2", c.status, c.location),
              c.expected);
}

// For the store host and its subdomains only the query survives, so referrer is kept. The host is
// compared as a whole: one that merely begins with play.google.com stays an ordinary web address.
// /landing?id=d replaces both path and query of the base. A status of 200 ignores the location.
// Schemes other than the web's give an empty result, market included, although the function itself
// produces market addresses.
INSTANTIATE_TEST_SUITE_P(
    Answers, RedirectTargetTest,
    ::testing::Values(
        RedirectCase{"play_store", 302, "https://play.google.com/store/apps/details?id=com.a&referrer=x",
                     "market://details?id=com.a&referrer=x"},
        RedirectCase{"play_subdomain", 302, "https://www.play.google.com/store?id=com.b", "market://details?id=com.b"},
        RedirectCase{"look_alike_host", 302, "https://play.google.com.evil.example/?id=c",
                     "https://play.google.com.evil.example/?id=c"},
        RedirectCase{"other_web_page", 302, "https://halvane.games/x", "https://halvane.games/x"},
        RedirectCase{"relative", 302, "/landing?id=d", "https://track.example/landing?id=d"},
        RedirectCase{"not_a_redirect", 200, "https://play.google.com/?id=e", "https://track.example/c/1?u=2"},
        RedirectCase{"other_scheme", 302, "market://details?id=f", ""},
        RedirectCase{"file_scheme", 302, "file:///etc/passwd", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Tessaril::CrossPromo::test
