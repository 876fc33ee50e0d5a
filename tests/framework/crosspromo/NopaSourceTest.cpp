/*
 * Follows a queue request from the moment the source may send it to the ads that reach the
 * controllers. The fixture registers the Nopa source with fake privacy services, connects the real
 * assets service and points the configuration at the scripted server. A test scripts the replies
 * and consent, calls Start() and waits for the query to finish; from then on it can examine the
 * request bodies, the queues, the number of attempts and the log. Consent comes first in this
 * flow, because an unknown status holds the request back.
 */
#include <gtest/gtest.h>

#include "framework/assets/AssetsService.h"
#include "framework/crosspromo/CrossPromoService.h"
#include "framework/crosspromo/CrossPromoTestHarness.h"
#include "framework/crosspromo/CrossPromoTypes.h"
#include "framework/crosspromo/NopaImpressionTarget.h"
#include "framework/crosspromo/NopaWaterfallSource.h"
#include "platform/core/Time.h"

namespace Tessaril::CrossPromo::test {
namespace {

using platform::LogType;
using Privacy::ConsentStatus;
using Privacy::ConsentType;

// One well-formed ad as the server sends it, with its addresses derived from base and app. Without
// an impression the member is an explicit null, which the source accepts. Tests break a single
// member of such an element to see whether it is dropped for that reason.
nlohmann::json NopaElement(const std::string& app, const std::string& base, bool withImpression = true) {
    nlohmann::json e = {{"app_id", app},
                        {"app_name", "Game " + app},
                        {"click_url", base + "/click/" + app},
                        {"impression_url", withImpression ? nlohmann::json(base + "/imp/" + app) : nlohmann::json()},
                        {"app_type", "game"},
                        {"assets",
                         {{"standard", base + "/files/" + app + "_320.png"},
                          {"ipad", base + "/files/" + app + "_728.png"},
                          {"video", base + "/files/" + app + "_video.png"},
                          {"html", base + "/files/" + app + "_page.html?type=text/html"}}}};
    return e;
}

// The service with the Nopa source against the scripted server, the real assets service and given privacy
// services.
class NopaSourceTest : public ::testing::Test {
protected:
    // One banner is downloaded in advance, which the first test needs before it can be handed out.
    // The container address is the page that hosts banners. The server member comes first in the
    // class because its address is used here.
    NopaSourceTest()
        : launch({{"waterfallsSource", "Tessaril.CrossPromo.Nopa.NopaWaterfallSource"},
                  {"bannerConfiguration", {{"adsDownloadedInAdvance", 1}}}},
                 {{"serviceUrl", nopa.Url("/")},
                  {"bannerHtmlContainer", nopa.Url("/files/container.html?type=text/html")}}) {}

    // Starts the service but runs no frames, so a test can observe the time before the first
    // request. Statuses and replies have to be set beforehand unless waiting for them is what the
    // test checks.
    void Start(bool withConsent = true) {
        assets.Initialize();
        Nopa::NopaDependencies deps;
        deps.consent = withConsent ? &consent : nullptr;
        deps.adverts = &adverts;
        deps.metadata = &metadata;
        auto& types = CrossPromoTypes::Current();
        types.waterfallsSources.Register("Tessaril.CrossPromo.Nopa.NopaWaterfallSource", [deps] {
            auto source = std::make_shared<Nopa::NopaWaterfallSource>();
            source->dependencies = deps;
            // Bounds a single attempt, so that a request without an answer cannot use up the time
            // the tests allow for the whole query.
            source->requestTimeoutMs = 2000;
            return std::shared_ptr<IWaterfallsSource>(source);
        });
        types.impressionTargets.Register("Tessaril.CrossPromo.Nopa.NopaImpressionTarget", [deps] {
            auto target = std::make_shared<Nopa::NopaImpressionTarget>();
            target->dependencies = deps;
            return std::shared_ptr<IImpressionTarget>(target);
        });
        // Connected before Initialize, so the download manager already has the assets service when
        // the first queue asks for creatives.
        service.AssetsDownloadManager().SetAssetsService(&assets);
        service.Initialize();
    }
    void TearDown() override {
        // Creative downloads still running when the context ends would never report back (and leak their
        // transfers): let them finish first.
        launch.RunUntil([&] { return service.AssetsDownloadManager().activeDownloads() == 0; });
        // The service is closed before the assets service it downloads through.
        service.Deinitialize();
        assets.Deinitialize();
    }

    // Use it only after Start(): the cast result is dereferenced unchecked, so the service must
    // hold a source of this type.
    Nopa::NopaWaterfallSource& Source() {
        return *dynamic_cast<Nopa::NopaWaterfallSource*>(service.WaterfallsSource());
    }
    // Counts every request that reached the queue address, whatever status it was answered with.
    int Queries() {
        return nopa.Read([&] { return static_cast<int>(nopa.queueBodies.size()); });
    }
    // The limit of 10 seconds covers the longest query in these tests: three attempts with two
    // pauses of 3 seconds between them.
    bool WaitForQuery() {
        return launch.RunUntil([&] { return Source().QueryFinished(); }, 10);
    }
    // A reply with a different case in each unit: one banner, one video ad without an impression
    // address, two interstitials and an empty rewarded list. The video unit fills the controller
    // for embedded squares.
    std::string FullWaterfall() {
        const std::string base = nopa.Url("");
        return nlohmann::json{{"app", "com.halvane.dunmere"},
                              {"ad_units",
                               {{"banner", {NopaElement("com.q", base)}},
                                {"video", {NopaElement("com.v", base, false)}},
                                {"interstitial", {NopaElement("com.i", base), NopaElement("com.j", base)}},
                                {"rewarded", nlohmann::json::array()}}}}
            .dump();
    }

    ScriptedNopaServer nopa;
    CrossPromoLaunch launch;
    TestConsentService consent;
    TestAdvertsService adverts;
    TestMetadataService metadata;
    Assets::AssetsService assets;
    CrossPromoService service;
};

TEST_F(NopaSourceTest, QueueRequestCarriesTheAppAndUnitsAndFillsTheControllers) {
    // Set before Start(), so the request goes out without waiting for an answer and carries the
    // real identifier.
    consent.statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Granted;
    nopa.Script({{200, FullWaterfall()}});
    Start();
    ASSERT_TRUE(WaitForQuery());
    ASSERT_EQ(Queries(), 1);

    // Parsed with the ordered type, because the expected list also fixes the order of the members
    // in the body.
    auto body = nlohmann::ordered_json::parse(nopa.Read([&] { return nopa.queueBodies[0]; }));
    std::vector<std::string> members;
    for (auto& [k, v] : body.items()) members.push_back(k);
    EXPECT_EQ(members,
              (std::vector<std::string>{"idfa", "idfv", "app_id", "device_region", "device_language", "ad_units"}));
    EXPECT_EQ(body["idfa"], adverts.identifier);
    EXPECT_TRUE(body["idfv"].is_null());
    EXPECT_EQ(body["app_id"], "com.halvane.dunmere");
    EXPECT_EQ(body["ad_units"], (nlohmann::json{"banner", "video", "interstitial", "rewarded"}));
    // Compares only the beginning of the value, so a charset after the media type is accepted.
    EXPECT_EQ(nopa.Read([&] { return nopa.queueContentTypes[0]; }).rfind("application/json", 0), 0u);

    EXPECT_TRUE(launch.log.Contains("[nopa] Response for rewarded was successful, but the queue is empty!"));
    AdQueue* banners = service.GetAdUnitController(AdUnit::Banner)->FindQueue("default");
    ASSERT_NE(banners, nullptr);
    ASSERT_EQ(banners->queue.size(), 1u);
    // The element offers several sizes; a 320 wide banner takes the standard one, ending in
    // _320.png, and not the ipad one. The creation id is the same address.
    EXPECT_EQ(banners->queue[0]->remoteContentAssetUrl, nopa.Url("/files/com.q_320.png")) << "320 wide: standard";
    EXPECT_EQ(banners->queue[0]->remoteHostAssetUrl, nopa.Url("/files/container.html?type=text/html"));
    EXPECT_EQ(banners->queue[0]->creationId, nopa.Url("/files/com.q_320.png"));
    AdQueue* squares = service.GetAdUnitController(AdUnit::EmbeddedSquare)->FindQueue("default");
    ASSERT_NE(squares, nullptr);
    // Only the banner gets the configured container page; the square shows its creative without a
    // host.
    EXPECT_TRUE(squares->queue[0]->remoteHostAssetUrl.empty());
    EXPECT_EQ(service.GetAdUnitController(AdUnit::Interstitial)->FindQueue("default")->queue.size(), 2u);
    // An empty list in the reply leaves the controller without ads and is reported in the log, but
    // it does not affect the other units.
    EXPECT_FALSE(service.GetAdUnitController(AdUnit::Rewarded)->IsAvailable());

    // The creatives arrive through the assets service; then the banner is handed out.
    ASSERT_TRUE(launch.RunUntil([&] { return service.IsAdAvailable(AdUnit::Banner); }));
    // The banner returned inside the loop is dropped, so the next statement requires that a second
    // call still hands one out.
    ASSERT_TRUE(launch.RunUntil([&] { return service.GetAd<Banner>() != nullptr; }));
    auto banner = service.GetAd<Banner>();
    // The real assets service has written both the creative and the container page to disk, so
    // these are local paths that exist.
    EXPECT_TRUE(fs::exists(banner->localContentAssetUrl));
    EXPECT_TRUE(fs::exists(banner->localHostAssetUrl));
    EXPECT_EQ(banner->currentlyDisplayedAdInfo.promotedAppId, "com.q");
}

// What one kind of answer should lead to. Attempts and pauses are separate because there is no
// pause after the final attempt: three attempts go with two pauses. With closedPort the replies
// are not used.
struct RetryCase {
    const char* name;
    std::vector<ScriptedNopaServer::Reply> replies;
    bool closedPort;
    int attempts;
    int pauses;
    const char* finalLog;
};

// Joins the parameter to the existing fixture, so every row runs with the full service, its
// teardown included.
class NopaRetryTest : public NopaSourceTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(NopaRetryTest, AttemptsAndPausesFollowTheReply) {
    const RetryCase& c = GetParam();
    // A known answer lets the request start at once, so the measured time holds only attempts and
    // pauses.
    consent.statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    nopa.Script(c.replies);
    if (c.closedPort) {
        // A port nothing listens on: each attempt fails without a reply.
        platform::LoopbackServer closed;
        // Starting the server gives a port number that was free a moment ago, and stopping it
        // makes connections to that port fail.
        closed.Start();
        const std::string url = closed.Url("/");
        closed.Stop();
        ConfigTools::ResetConfigCache();
        // Replaces the document the fixture wrote, which still names the scripted server. It has
        // to happen before Start(), when the new address is read.
        WriteCrossPromoFile(
            launch.dir.path() / "Resources" / "Core" / "config.json",
            nlohmann::json{{"CrossPromo", {{"waterfallsSource", "Tessaril.CrossPromo.Nopa.NopaWaterfallSource"}}},
                           {"CrossPromo.Nopa", {{"serviceUrl", url}}}}
                .dump());
    }
    const float started = platform::Time::realtimeSinceStartup();
    Start();
    ASSERT_TRUE(WaitForQuery());
    const float elapsed = platform::Time::realtimeSinceStartup() - started;
    // The source's own count also works for the closed port, where no request reaches the scripted
    // server and Queries() stays at 0.
    EXPECT_EQ(Source().attemptsMade(), c.attempts);
    if (!c.closedPort) {
        EXPECT_EQ(Queries(), c.attempts);
    }
    int waits = 0;
    for (const auto& e : launch.log.entries())
        if (e.message.find("Waiting 3 seconds to retry.") != std::string::npos) ++waits;
    // The waiting message is logged after every failed attempt, the last one included, so three
    // attempts give three messages although only two pauses take place.
    EXPECT_EQ(waits, c.attempts == 3 && c.pauses == 2 ? 3 : 0);
    // Two pauses must take at least 6 seconds and stay below 8.5. Without a pause the query has to
    // end within 2.5 seconds, so a needless wait of 3 seconds would be noticed.
    EXPECT_GE(elapsed, 3.0f * c.pauses);
    EXPECT_LT(elapsed, 3.0f * c.pauses + 2.5f);
    EXPECT_TRUE(launch.log.Contains(c.finalLog)) << c.name;
    for (AdUnit unit : {AdUnit::Banner, AdUnit::EmbeddedSquare, AdUnit::Interstitial, AdUnit::Rewarded})
        EXPECT_FALSE(service.GetAdUnitController(unit)->IsAvailable());
    // The message about an empty queue belongs to successful replies; a failed or empty answer
    // must not be mistaken for one.
    EXPECT_FALSE(launch.log.Contains("the queue is empty")) << c.name;
    // Nothing more is sent later.
    launch.context.AdvanceRealTime(10);
    launch.RunFor(0.2);
    if (!c.closedPort) {
        EXPECT_EQ(Queries(), c.attempts);
    }
}

// A 400 and a 204 end the query after one attempt, since repeating the same request would not
// change the answer. A 500 and a missing connection are tried three times; the latter is logged
// with return code 0. The text expected for the 400 also requires the identifier to be redacted in
// the logged request.
INSTANTIATE_TEST_SUITE_P(
    Replies, NopaRetryTest,
    ::testing::Values(
        RetryCase{"bad request",
                  {{400, R"({"error":"no"})"}},
                  false,
                  1,
                  0,
                  "[nopa] Bad Request. No retry attempts will be made.\nRequest sent:{\"idfa\":\"<redacted>\""},
        RetryCase{
            "server error", {{500, ""}}, false, 3, 2, "[nopa] Could not fetch queue data after 3 failed attempts."},
        RetryCase{"no content",
                  {{204, ""}},
                  false,
                  1,
                  0,
                  "[nopa] queue request was successful, but no content is available for this app."},
        RetryCase{"no connection", {}, true, 3, 2, "Http return code: 0. Waiting 3 seconds to retry."}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so "bad request" becomes
        // bad_request.
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

TEST_F(NopaSourceTest, RecoveryOnTheSecondAttemptDeliversTheWaterfall) {
    consent.statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    // The first attempt takes the 503 and the second the 200, so there is one pause and the query
    // ends well within the wait limit.
    nopa.Script({{503, ""}, {200, FullWaterfall()}});
    Start();
    ASSERT_TRUE(WaitForQuery());
    EXPECT_EQ(Queries(), 2);
    EXPECT_TRUE(service.GetAdUnitController(AdUnit::Banner)->IsAvailable());
    // Looks at the second body: the retry must keep to the denied consent just as the first
    // attempt did.
    EXPECT_EQ(nlohmann::json::parse(nopa.Read([&] { return nopa.queueBodies[1]; }))["idfa"], Nopa::kZeroIdfa);
}

TEST_F(NopaSourceTest, UnknownConsentWaitsForTheAdvertisingIdentifierAnswer) {
    // No status is set, so the identifier's consent is Unknown and the source holds its request
    // back although a reply is ready.
    nopa.Script({{200, FullWaterfall()}});
    Start();
    launch.RunFor(0.3);
    EXPECT_EQ(Queries(), 0);
    consent.Answer(ConsentType::Analytics, ConsentStatus::Granted);  // another type: ignored
    launch.RunFor(0.2);
    EXPECT_EQ(Queries(), 0);
    // A refusal releases the request just as a grant would; what the source waits for is an
    // answer. The zero identifier is sent.
    consent.Answer(ConsentType::AdvertisingIdentifier, ConsentStatus::Denied);
    ASSERT_TRUE(WaitForQuery());
    ASSERT_EQ(Queries(), 1);
    EXPECT_EQ(nlohmann::json::parse(nopa.Read([&] { return nopa.queueBodies[0]; }))["idfa"], Nopa::kZeroIdfa);
    EXPECT_EQ(adverts.calls, 0) << "a denied identifier is not even read";
    // A later change of mind does not start another query, so the ads already received stay based
    // on the first answer.
    consent.Answer(ConsentType::AdvertisingIdentifier, ConsentStatus::Granted);
    launch.RunFor(0.2);
    EXPECT_EQ(Queries(), 1) << "one query per start";
}

TEST_F(NopaSourceTest, WithoutConsentServiceTheIdentifierIsReadAndTheGapIsLogged) {
    nopa.Script({{204, ""}});
    // With no consent service there is no answer to wait for, so the query starts without one.
    // That differs from a service answering Unknown, which delays it.
    Start(false);
    ASSERT_TRUE(WaitForQuery());
    EXPECT_TRUE(launch.log.Contains(LogType::Warning, "[nopa] Consent Service implementation is not available"));
    EXPECT_EQ(nlohmann::json::parse(nopa.Read([&] { return nopa.queueBodies[0]; }))["idfa"], adverts.identifier);
}

TEST_F(NopaSourceTest, MalformedElementsAreDroppedAndTheRestIsKept) {
    consent.statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
    const std::string base = nopa.Url("");
    // Each of the next elements has one defect: a script address as creative, a number as the
    // name, an id with path parts and a file address for the impression. The list also holds a
    // string where an object belongs. Only com.ok should remain.
    nlohmann::json scriptAsset = NopaElement("com.bad", base);
    scriptAsset["assets"]["video"] = "javascript:alert(1)";
    nlohmann::json wrongType = NopaElement("com.wrong", base);
    wrongType["app_name"] = 12;
    nlohmann::json badId = NopaElement("../../etc/passwd", base);
    nlohmann::json fileImpression = NopaElement("com.file", base);
    fileImpression["impression_url"] = "file:///etc/passwd";
    nopa.Script({{200, nlohmann::json{{"app", "com.other.app"},
                                      {"ad_units",
                                       {{"video",
                                         {scriptAsset, wrongType, NopaElement("com.ok", base), badId, fileImpression,
                                          "not an object"}}}}}
                           .dump()}});
    Start();
    ASSERT_TRUE(WaitForQuery());
    // A reply for another app is logged but still used, as the remaining square below shows.
    EXPECT_TRUE(
        launch.log.Contains("[nopa] Queue response has a different app id than queried!. Queried: "
                            "`com.halvane.dunmere` Got: `com.other.app`"));
    // The reply has no banner unit at all, and that is reported in the same way as an empty list.
    EXPECT_TRUE(launch.log.Contains("[nopa] Response for banners was successful, but the queue is empty!"));
    AdQueue* squares = service.GetAdUnitController(AdUnit::EmbeddedSquare)->FindQueue("default");
    ASSERT_NE(squares, nullptr);
    ASSERT_EQ(squares->queue.size(), 1u);
    EXPECT_EQ(squares->queue[0]->internalIdentifier, "com.ok");
}

TEST_F(NopaSourceTest, UnreadableBodiesAreReportedAsEmpty) {
    // Three ways to be unreadable: valid JSON that is null, valid JSON that is no object, and text
    // that does not parse. All of them end in the same message.
    for (const char* body : {"null", "[1,2]", "{not json"}) {
        SCOPED_TRACE(body);
        consent.statuses[ConsentType::AdvertisingIdentifier] = ConsentStatus::Denied;
        nopa.Script({{200, body}});
        // Cleared in each round, so a message from an earlier body cannot satisfy the check for
        // this one.
        launch.log.Clear();
        Start();
        ASSERT_TRUE(WaitForQuery());
        EXPECT_TRUE(launch.log.Contains("[nopa] Queue response was successful, but the response body is null!"));
        // Ends the service within the loop, so the next round's Start() begins a new query with
        // the newly scripted body.
        service.Deinitialize();
    }
}

}  // namespace
}  // namespace Tessaril::CrossPromo::test
