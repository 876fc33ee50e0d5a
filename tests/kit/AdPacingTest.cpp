// The pacing mechanisms between the kit's ad calls, the ads provider and cross-promotion: which kind of ad each
// request gets, when failures are reported, and the banner's rotation and its return after full-screen ads.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/crosspromo/Banner.h"
#include "framework/crosspromo/Interstitial.h"
#include "framework/crosspromo/Rewarded.h"
#include "kit/BannerMechanism.h"
#include "kit/CrossPromoAds.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/InterstitialMechanism.h"
#include "kit/KitTestSupport.h"
#include "kit/QXSDK.h"
#include "kit/RewardedMechanism.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"

namespace Halvane::HyperCasual::test {
namespace {

namespace cp = Tessaril::CrossPromo;

// A provider whose readiness the test sets; every show is written to `log`.
class ScriptedPacingProvider : public RecordingAdsProvider {
public:
    // Borrowed from the PacingWorld, which sets it right after creating the provider. It must be
    // set before the first show, as the show methods use it unchecked.
    std::vector<std::string>* log = nullptr;
    bool interstitialReady = true;
    bool videoReady = true;

    bool IsInterstitialReady(const std::string&) override { return interstitialReady; }
    void ShowAdWithLocation(const std::string& placement) override { log->push_back("mediation " + placement); }
    bool IsVideoAvailable(const std::string&) override { return videoReady; }
    void ShowVideo(const std::string& placement) override { log->push_back("mediation " + placement); }
    void ShowBanner() override { log->push_back("mediation banner"); }
    // Writes nothing to the log, so the log's length counts shows alone and hiding a banner never
    // disturbs an expected sequence.
    void HideBanner() override {}
};

// One engine context with the mechanisms on their own, the remote values delivered and cross-promotion ads
// handed out while `crossPromoAvailable` says so.
// A cross-promotion ad whose display succeeds at once (no web view in these tests).
template <class Kind>
class DisplayedAtOnce : public Kind {
public:
    using Kind::Kind;

protected:
    // Reporting success straight away raises the ad's Shown event inside the show call. That is
    // how its name lands in the log without running a frame.
    void Display() override { this->OnShown(true); }
};

class PacingWorld {
public:
    // The remote values are delivered before Mechanism creates anything, so a mechanism finds its
    // interval settings present when it starts.
    explicit PacingWorld(nlohmann::json remote) {
        platform::Debug::SetPrintToStderr(false);
        platform::GameObject::Create(FirebaseRemoteConfig::ObjectName)
            .AddComponent<FirebaseRemoteConfig>()
            .ConfigJsonReceiver(remote.dump());
        // Answers a mechanism's request for a cross-promotion ad, or gives null while the test has
        // them switched off. Names count fetches, not shows: an ad fetched ahead and never
        // displayed still uses up a number, so `handedOut` can be larger than the number of cp
        // entries in the log.
        CrossPromoAds::SetSource([this](cp::AdUnit unit) -> std::shared_ptr<cp::IAd> {
            if (!crossPromoAvailable) return nullptr;
            const std::string name = "cp" + std::to_string(++handedOut);
            std::shared_ptr<cp::CrossPromoAd> ad;
            if (unit == cp::AdUnit::Interstitial) ad = std::make_shared<DisplayedAtOnce<cp::Interstitial>>(name);
            if (unit == cp::AdUnit::Rewarded) ad = std::make_shared<DisplayedAtOnce<cp::Rewarded>>(name);
            if (unit == cp::AdUnit::Banner) ad = std::make_shared<DisplayedAtOnce<cp::Banner>>(name);
            ads.push_back(ad);
            subs += ad->Shown.Add([this, name] { log.push_back(name); });
            return ad;
        });
        provider = &platform::GameObject::Create("Provider").AddComponent<ScriptedPacingProvider>();
        provider->log = &log;
    }
    template <class T>
    T& Mechanism() {
        // BannerMechanism is left without an Initialize call; the others are initialized before
        // they are returned. The provider is not attached here, so each test does that itself and
        // can also check the state without one.
        T& m = platform::GameObject::Create(T::ObjectName).template AddComponent<T>();
        if constexpr (!std::is_same_v<T, BannerMechanism>) m.Initialize();
        return m;
    }

    // Declared first because the constructor body creates game objects in it, and destroyed last
    // because members go in reverse order. `subs` is declared last, so the Shown handlers are
    // dropped before the log they write to.
    platform::EngineContext ctx;
    ScriptedPacingProvider* provider = nullptr;
    bool crossPromoAvailable = true;
    int handedOut = 0;
    std::vector<std::shared_ptr<cp::CrossPromoAd>> ads;
    std::vector<std::string> log;
    platform::SubscriptionSet subs;
};

TEST(AdPacingTest, InterstitialRequestsMixCrossPromotionEveryIntervalTurn) {
    struct Case {
        const char* name;
        const char* interval;
        std::vector<bool> crossPromoAvailable;  // per request
        std::vector<std::string> shows;
    };
    // With interval 3 the third and sixth requests get cross-promotion. In the second case no such
    // ad exists on request three, so mediation fills in and the turn stays due: request four takes
    // it, and counting restarts from there, making request seven the next. Zero and text that is
    // not a number both turn the schedule off.
    const Case cases[] = {
        {"interval 3", "3", {true, true, true, true, true, true}, {"m", "m", "cp", "m", "m", "cp"}},
        {"interval 3, no cross-promotion ad on the third request",
         "3",
         {true, true, false, true, true, true, true},
         {"m", "m", "m", "cp", "m", "m", "cp"}},
        {"interval 0: never scheduled", "0", {true, true, true, true}, {"m", "m", "m", "m"}},
        {"unparsable interval: off", "three", {true, true, true}, {"m", "m", "m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PacingWorld world(nlohmann::json{{"NopaInterstitialInterval", c.interval}});
        InterstitialMechanism& mechanism = world.Mechanism<InterstitialMechanism>();
        mechanism.SetAdsProvider(world.provider);
        std::vector<std::string> shows;
        for (bool available : c.crossPromoAvailable) {
            world.crossPromoAvailable = available;
            world.log.clear();
            // Switching the source off is not enough, since the mechanism may hold an ad fetched
            // earlier and would show that one.
            if (!available && mechanism.cpInterstitial) mechanism.cpInterstitial = nullptr;  // the held one expired
            mechanism.ShowInterstitial("level_end");
            // Each request must lead to exactly one show, never to none and never to both kinds.
            ASSERT_EQ(world.log.size(), 1u);
            shows.push_back(world.log[0].rfind("mediation", 0) == 0 ? "m" : "cp");
            // The ad on screen is the newest one handed out at this point, so hiding the last
            // entry ends it. The two frames that follow leave time for anything reported a frame
            // later, before the next request is made.
            if (shows.back() == "cp") world.ads.back()->Hide();
            world.ctx.RunFrame();
            world.ctx.RunFrame();
        }
        EXPECT_EQ(shows, c.shows);
    }
}

TEST(AdPacingTest, NothingToShowIsReportedOneFrameAfterTheRequest) {
    // With -1 neither mechanism falls back to cross-promotion, although this world would hand such
    // ads out. With the provider not ready either, there is nothing left to show.
    PacingWorld world(nlohmann::json{{"NopaInterstitialInterval", "-1"}, {"NopaRewardedInterval", "-1"}});
    world.provider->interstitialReady = false;
    world.provider->videoReady = false;
    InterstitialMechanism& interstitial = world.Mechanism<InterstitialMechanism>();
    RewardedMechanism& rewarded = world.Mechanism<RewardedMechanism>();
    interstitial.SetAdsProvider(world.provider);
    rewarded.SetAdsProvider(world.provider);
    std::vector<std::string> outcomes;
    // The returned subscriptions are held in locals so the handlers stay attached until the end of
    // the test.
    auto a = interstitial.InterstitialFailEvent.Add([&] { outcomes.push_back("interstitial fail"); });
    auto b = rewarded.VideoFailEvent.Add([&](const std::string& p) { outcomes.push_back("video fail " + p); });
    interstitial.ShowInterstitial("dig_exit_interstitial");
    rewarded.ShowRewarded("vip_area_rewarded");
    EXPECT_TRUE(outcomes.empty()) << "never inside the call";
    world.ctx.RunFrame();
    // One frame delivers both failures, in the order of the requests. The rewarded one carries its
    // placement, the interstitial one doesn't.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"interstitial fail", "video fail vip_area_rewarded"}));
}

TEST(AdPacingTest, CrossPromotionRewardedReportsSuccessOnlyWhenTheRewardWasEarned) {
    for (bool earned : {true, false}) {
        SCOPED_TRACE(earned ? "watched to the reward" : "closed before the reward");
        // Interval 1 makes every request a cross-promotion turn, so the first request already
        // shows cp1 while the provider's own video is ready too.
        PacingWorld world(nlohmann::json{{"NopaRewardedInterval", "1"}});
        RewardedMechanism& rewarded = world.Mechanism<RewardedMechanism>();
        rewarded.SetAdsProvider(world.provider);
        std::vector<std::string> outcomes;
        auto a = rewarded.VideoSuccessEvent.Add([&] { outcomes.push_back("success"); });
        auto b = rewarded.VideoCanceledEvent.Add([&] { outcomes.push_back("canceled"); });
        auto c = rewarded.VideoDisplayEvent.Add([&](const std::string& p) { outcomes.push_back("display " + p); });
        rewarded.ShowRewarded("get_x3_rewarded");
        ASSERT_EQ(world.log, std::vector<std::string>{"cp1"});
        // The list holds the base type, and the result can only be given through the rewarded
        // type. The cast is valid because this world creates no other kind of ad.
        std::static_pointer_cast<cp::Rewarded>(world.ads.back())->HideWithResult(earned);
        EXPECT_EQ(outcomes, std::vector<std::string>{"display get_x3_rewarded"}) << "the result comes a frame later";
        world.ctx.RunFrame();
        EXPECT_EQ(outcomes, (std::vector<std::string>{"display get_x3_rewarded", earned ? "success" : "canceled"}));
        // cp1 was the ad shown, so a count of two means cp2 has already been requested for the
        // next time.
        EXPECT_EQ(world.handedOut, 2) << "the next cross-promotion video is fetched";
    }
}

TEST(AdPacingTest, RewardedReadinessIsTheProvidersAnswerOnceThereIsOne) {
    PacingWorld world(nlohmann::json{{"NopaRewardedInterval", "0"}});
    RewardedMechanism& rewarded = world.Mechanism<RewardedMechanism>();
    EXPECT_TRUE(rewarded.IsRewardedReady("p")) << "without a provider a cross-promotion video counts";
    world.provider->videoReady = false;
    rewarded.SetAdsProvider(world.provider);
    EXPECT_TRUE(rewarded.IsCpRewardedReady());
    // A cross-promotion video is still ready here, as the line above shows. The provider's "no"
    // wins all the same, so the two sources are not combined once a provider is attached.
    EXPECT_FALSE(rewarded.IsRewardedReady("p"));
}

class BannerPacingTest : public ::testing::Test {
protected:
    // Builds a fresh world and a banner mechanism with its provider attached. Calling it again
    // destroys the previous world, so a banner reference from an earlier call must not be used
    // afterwards. Initialization is marked complete before the mechanism exists, so that no banner
    // request has to wait for it.
    BannerMechanism& Banner(nlohmann::json remote) {
        world.reset();  // one engine context at a time
        world = std::make_unique<PacingWorld>(std::move(remote));
        QXSDK::Static().initializationComplete = true;
        BannerMechanism& banner = world->Mechanism<BannerMechanism>();
        banner.SetAdsProvider(world->provider);
        return banner;
    }
    std::unique_ptr<PacingWorld> world;
};

TEST_F(BannerPacingTest, IntervalTwoAlternatesAndReplacesACrossPromotionBannerShownLongerThanTheRefresh) {
    BannerMechanism& banner = Banner({{"NopaBannerInterval", "2"}, {"BannerRefreshTime", "5"}});
    banner.ShowBanner();
    // Each step runs slightly past the 5 s refresh so that exactly one rotation falls into it. cp1
    // is up from the start, mediation replaces it within the first 5.2 s, and cp2 follows before
    // 10.4 s.
    world->ctx.RunSeconds(5.2f);
    world->ctx.RunSeconds(5.2f);
    EXPECT_EQ(world->log, (std::vector<std::string>{"cp1", "mediation banner", "cp2"}));
    EXPECT_TRUE(world->ads[0]->isDestroyed) << "on screen 5.2 s of a 5 s refresh";
    EXPECT_TRUE(BannerMechanism::BannerOnScreen());
}

TEST_F(BannerPacingTest, IntervalZeroNeverRotatesTheMediationBanner) {
    BannerMechanism& banner = Banner({{"BannerRefreshTime", "2"}});
    banner.ShowBanner();
    // Six seconds cover three refresh periods of 2 s, yet the banner is shown once. The interval
    // is absent from the settings and so keeps its default of 0, and no cross-promotion banner is
    // even fetched.
    world->ctx.RunSeconds(6.0f);
    EXPECT_EQ(world->log, std::vector<std::string>{"mediation banner"});
    EXPECT_EQ(world->handedOut, 0);
}

TEST_F(BannerPacingTest, AWantedBannerComesBackAfterEveryEndOfAFullScreenAd) {
    using End = platform::Event<>& (*)();
    // Accessors rather than events, so each loop turn asks for the event after its own world has
    // been built.
    const End ends[] = {&QXSDK::InterstitialCloseEvent, &QXSDK::InterstitialFailEvent, &QXSDK::VideoCancelEvent,
                        &QXSDK::VideoFailEvent, &QXSDK::VideoSuccessEvent};
    for (std::size_t i = 0; i < std::size(ends); ++i) {
        SCOPED_TRACE("end #" + std::to_string(i));
        BannerMechanism& banner = Banner(nlohmann::json::object());
        banner.ShowBanner();
        banner.FullscreenAdShowed();
        EXPECT_FALSE(BannerMechanism::BannerOnScreen());
        banner.ShowBanner();
        EXPECT_EQ(world->log.size(), 1u) << "a show while a full-screen ad is up does nothing";
        // Raising the event stands in for the end of the full-screen ad. The log grows from one
        // show to two, so the banner returns without another ShowBanner call, and the call ignored
        // a moment ago causes no second show.
        ends[i]().Invoke();
        EXPECT_TRUE(BannerMechanism::BannerOnScreen());
        EXPECT_EQ(world->log.size(), 2u);
    }
}

TEST_F(BannerPacingTest, UnparsableSettingsWarnAndKeepTheirDefaults) {
    // Capturing starts before the mechanism is built, so a warning is caught whether the settings
    // are read at creation or at the first show.
    platform::LogCapture log;
    BannerMechanism& banner = Banner({{"NopaBannerInterval", "two"}, {"BannerRefreshTime", "soon"}});
    banner.ShowBanner();
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "nopa banner time refresh parse error: "));
    EXPECT_TRUE(log.Contains(platform::LogType::Warning, "jes banner config parse error: "));
    EXPECT_EQ(banner.interval, 0);
    EXPECT_EQ(banner.refreshTimer, BannerMechanism::DefaultRefreshSeconds);
    // The defaults still give a working banner: one bad setting neither blocks the show nor
    // affects the other value.
    EXPECT_EQ(world->log, std::vector<std::string>{"mediation banner"});
}

}  // namespace
}  // namespace Halvane::HyperCasual::test
