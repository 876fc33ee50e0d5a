// The facade's requests over the running kit: the four interstitial checks in order, the pause while a
// full-screen ad is up, and the one-shot callbacks. Cross-promotion ads stand in for the mediation SDK (they are
// what the kit shows before its provider exists), so every show here goes through the kit's real mechanisms.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/crosspromo/Interstitial.h"
#include "framework/crosspromo/Rewarded.h"
#include "game/ads/KitAdRequests.h"
#include "kit/CrossPromoAds.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/InterstitialMechanism.h"
#include "kit/QXSDK.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace dunmere {
namespace {

namespace cp = Tessaril::CrossPromo;
using Halvane::HyperCasual::CrossPromoAds;
using Halvane::HyperCasual::FirebaseRemoteConfig;
using Halvane::HyperCasual::QXSDK;

// A cross-promotion ad whose display succeeds at once (no web view in these tests).
template <class Kind>
class FacadeShownAtOnce : public Kind {
public:
    using Kind::Kind;

protected:
    // Reports success inside the call, so the ad is up before the facade's show method returns.
    // The tests rely on that when they read isAdVideoActive right after a request.
    void Display() override { this->OnShown(true); }
};

class KitFacadeWorld {
public:
    explicit KitFacadeWorld(nlohmann::json remote) {
        platform::Debug::SetPrintToStderr(false);
        CrossPromoAds::SetSource([this](cp::AdUnit unit) -> std::shared_ptr<cp::IAd> {
            if (!adAvailable) return nullptr;
            std::shared_ptr<cp::CrossPromoAd> ad;
            if (unit == cp::AdUnit::Interstitial) ad = std::make_shared<FacadeShownAtOnce<cp::Interstitial>>("i");
            if (unit == cp::AdUnit::Rewarded) ad = std::make_shared<FacadeShownAtOnce<cp::Rewarded>>("r");
            if (ad) subs += ad->Shown.Add([this, ad] { onScreen = ad; });
            return ad;
        });
        requests = std::make_unique<KitAdRequests>();
        QXSDK::StartQXSDK();
        remote["NopaInterstitialInterval"] = "0";  // cross-promotion stands in when mediation has nothing
        remote["NopaRewardedInterval"] = "0";
        platform::GameObject::Create(FirebaseRemoteConfig::ObjectName)
            .AddComponent<FirebaseRemoteConfig>()
            .ConfigJsonReceiver(remote.dump());
    }

    // Closes the ad on screen (rewarded: with or without the reward) and runs to its outcome.
    void Close(bool rewarded = false) {
        // A failed assertion leaves only Close, not the calling test.
        ASSERT_TRUE(onScreen);
        // Moving empties onScreen, so a second Close without a new ad fails, while the local
        // pointer keeps this ad alive through hiding.
        auto ad = std::move(onScreen);
        if (auto video = std::dynamic_pointer_cast<cp::Rewarded>(ad))
            video->HideWithResult(rewarded);
        else
            ad->Hide();
        // Callers check callbacks and time scale right after Close, so the frames that bring the
        // outcome through run here.
        ctx.RunFrame();
        ctx.RunFrame();
    }

    // Declared first, so it is destroyed last, after the facade, the subscriptions and the ad.
    platform::EngineContext ctx;
    bool adAvailable = true;
    std::shared_ptr<cp::IAd> onScreen;
    platform::SubscriptionSet subs;
    std::unique_ptr<KitAdRequests> requests;
};

TEST(KitAdRequestsTest, InterstitialChecksRunInOrderAndCountOnlyWhenTheEarlierOnesPass) {
    struct Case {
        const char* name;
        nlohmann::json remote;
        std::vector<bool> ready;  // per request: an interstitial is ready
        std::vector<bool> shown;  // per request: it was shown
        bool timeMet = true;      // the first interstitial's time has come
    };
    // First case: requests 1 and 2 count to two, request 3 has no ad and does not count, request 4
    // makes three and shows. The count starts over, so 5 and 6 are refused and 7 shows. An
    // interval of -1000 puts the next permitted time in the past, which leaves the frequency as
    // the deciding check.
    const Case cases[] = {
        {"frequency 3, AND, time met; a request with nothing ready does not count",
         {{"INTERSTITIAL_AD_FREQUENCY_INTERVAL", "3"}, {"INTERSTITIAL_AD_TIME_INTERVAL", "-1000"}},
         {true, true, false, true, true, true, true},
         {false, false, false, true, false, false, true}},
        {"OR, frequency 2, interval not met",
         {{"INTERSTITIAL_AD_FREQUENCY_INTERVAL", "2"},
          {"INTERSTITIAL_AD_INTERVAL_DEPENDENCY", " or "},
          {"INTERSTITIAL_AD_TIME_INTERVAL", "100000"}},
         {true, true, true, true},
         {false, true, false, true},
         false},
        {"first interstitial at the third eligible request",
         {{"SHOW_FIRST_INT_AT_PLACEMENT", "3"}, {"INTERSTITIAL_AD_TIME_INTERVAL", "-1000"}},
         {true, true, true, true},
         {false, false, true, true}},
        {"an unknown dependency switches interstitials off",
         {{"INTERSTITIAL_AD_INTERVAL_DEPENDENCY", "XOR"}, {"INTERSTITIAL_AD_TIME_INTERVAL", "-1000"}},
         {true, true, true},
         {false, false, false}},
        {"switched off remotely", {{"INTERSTITIALS_ACTIVE", "false"}}, {true, true}, {false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nlohmann::json remote = c.remote;
        if (!remote.contains("INTERSTITIALS_ACTIVE")) remote["INTERSTITIALS_ACTIVE"] = "true";
        KitFacadeWorld world(remote);
        // Game time starts near zero, so 0 is already reached and a million seconds is not. In the
        // OR case the time check therefore never passes, and with frequency 2 the count alone lets
        // requests 2 and 4 through. The interval of 100000 keeps it so after the first show.
        world.requests->interstitialTime = c.timeMet ? 0.0f : 1e6f;
        std::vector<bool> shown;
        for (bool ready : c.ready) {
            world.adAvailable = ready;
            // Switching the source off is not enough, since the mechanism may already hold an ad
            // it took earlier.
            if (!ready) QXSDK::Instance()->interstitialMechanism()->cpInterstitial = nullptr;  // the held one expired
            std::vector<std::string> calls;
            world.requests->ShowInterstitial(
                "dig_exit_interstitial", [&] { calls.push_back("close"); }, [&] { calls.push_back("failed"); });
            shown.push_back(world.requests->isAdVideoActive);
            if (shown.back()) {
                EXPECT_TRUE(calls.empty());
                EXPECT_EQ(platform::Time::timeScale(), 0.0f);
                world.Close();
                EXPECT_EQ(platform::Time::timeScale(), 1.0f);
                EXPECT_FALSE(world.requests->isAdVideoActive);
            }
            // Exactly one close on both paths: a refused request calls it at once, so the caller
            // can go on, and no refusal is reported as failed.
            EXPECT_EQ(calls, std::vector<std::string>{"close"}) << "close at once or when the ad closes";
        }
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(KitAdRequestsTest, WithTheDefaultsTheFirstInterstitialWaits90SecondsAndTheNext60More) {
    KitFacadeWorld world(nlohmann::json{{"INTERSTITIALS_ACTIVE", "true"}});
    const auto request = [&] {
        world.requests->ShowInterstitial("dig_enter_interstitial", nullptr, nullptr);
        return world.requests->isAdVideoActive;
    };
    world.ctx.RunSeconds(10);
    EXPECT_FALSE(request());
    // 10 + 81 = 91 seconds, just past the first wait of 90.
    world.ctx.RunSeconds(81);
    EXPECT_TRUE(request()) << "at " << platform::Time::time();
    const float shownAt = platform::Time::time();
    // The next wait of 60 is measured in game time, so these three seconds do not shorten it:
    // after closing, 50 is too early and 50 + 11 = 61 is enough.
    world.ctx.RunSeconds(3);
    EXPECT_EQ(platform::Time::time(), shownAt) << "game time stands still while the ad is up";
    world.Close();
    world.ctx.RunSeconds(50);
    EXPECT_FALSE(request());
    world.ctx.RunSeconds(11);
    EXPECT_TRUE(request());
}

TEST(KitAdRequestsTest, ARewardedVideoRunsExactlyTheCallbackOfItsOutcomeAndResumesTime) {
    for (bool earned : {true, false}) {
        SCOPED_TRACE(earned ? "completed" : "canceled before the reward");
        KitFacadeWorld world(nlohmann::json{{"RV_RESET_INT_QUE", "true"}, {"INTERSTITIAL_AD_TIME_INTERVAL", "60"}});
        // A count other than zero, so that the reset is visible.
        world.requests->interstitialFrequency = 4;
        std::vector<std::string> calls;
        world.requests->ShowRewarded(
            "vip_area_rewarded", [&] { calls.push_back("finished"); }, [&] { calls.push_back("skipped"); },
            [&] { calls.push_back("failed"); });
        EXPECT_TRUE(world.requests->isAdVideoActive);
        EXPECT_EQ(platform::Time::timeScale(), 0.0f);
        EXPECT_EQ(world.requests->interstitialFrequency, 0) << "a rewarded video restarts the interstitial count";
        // The test has run no frame since the request, so the time read here is still the time of
        // the request and the exact comparison holds.
        EXPECT_EQ(world.requests->interstitialTime, platform::Time::time() + 60);
        world.Close(earned);
        EXPECT_EQ(calls, std::vector<std::string>{earned ? "finished" : "skipped"});
        EXPECT_EQ(platform::Time::timeScale(), 1.0f);
        EXPECT_FALSE(world.requests->isAdVideoActive);
        // Emptied after either outcome, so a later video can't run this one's callback, even when
        // this one was canceled.
        EXPECT_TRUE(world.requests->RewardedFinishedAction.empty());
    }
}

TEST(KitAdRequestsTest, ARewardedRequestWithNothingReadyFailsAtOnce) {
    KitFacadeWorld world(nlohmann::json::object());
    world.adAvailable = false;
    std::vector<std::string> calls;
    // Finished and skipped may be null here, since only the failed callback runs. It runs inside
    // the call, with no frame needed.
    world.requests->ShowRewarded("dynamite_rewarded", nullptr, nullptr, [&] { calls.push_back("failed"); });
    EXPECT_EQ(calls, std::vector<std::string>{"failed"});
    EXPECT_FALSE(world.requests->isAdVideoActive);
    EXPECT_EQ(platform::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace dunmere
