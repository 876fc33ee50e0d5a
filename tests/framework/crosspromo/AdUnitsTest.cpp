/*
 * Checks what ad objects raise, record and refuse when events or calls reach them. Banners,
 * interstitials and rewarded ads share typed tests: LiveAd registers an ad with its controller,
 * and Event passes a named event through NativeAdReceivers, which finds the controller by unit and
 * the ad by identifier. Embedded squares skip that route and play a real video file into a
 * texture, so their tests run the launch loop until callbacks arrive. A launch exists before the
 * ads in each test, since it provides the captured log and the loop.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "framework/core/Exceptions.h"
#include "framework/crosspromo/BannerController.h"
#include "framework/crosspromo/CrossPromoTestHarness.h"
#include "framework/crosspromo/EmbeddedSquareController.h"
#include "framework/crosspromo/InterstitialController.h"
#include "framework/crosspromo/NativeAdReceivers.h"
#include "framework/crosspromo/RewardedController.h"
#include "platform/core/GameObject.h"
#include "platform/render/DynamicTexture.h"
#include "platform/sdk/VideoPlayer.h"

namespace Tessaril::CrossPromo::test {
namespace {

using platform::LogType;

// One live ad of a unit, registered with its controller as GetAd would, and what it raised.
template <class Controller, class Ad>
struct LiveAd {
    // Lets the typed tests build the expected log text for whichever unit they run with.
    static constexpr const char* kKind = Ad::kKindName;
    Controller controller;
    std::shared_ptr<Ad> ad = std::make_shared<Ad>(NewAdIdentifier());
    int shown = 0, failed = 0, hidden = 0, clicked = 0, impressions = 0;
    platform::SubscriptionSet subs;

    LiveAd() {
        // Makes the controller reachable for routed events. Once it is deinitialized, the same
        // route only logs that no controller is set.
        controller.Initialize();
        // Routing looks the ad up here by identifier; an id that is not registered is logged as no
        // longer available.
        controller.activeAds[ad->identifier] = ad;
        // Impressions are only counted and succeed at once. This callback and the subscriptions
        // below capture this, so the object has to stay where it was built and must not be copied
        // or moved.
        ad->executeImpression = [this](AdUnit, const DisplayedAdInfo&) {
            ++impressions;
            return platform::Task<bool>::FromResult(true);
        };
        subs += ad->Shown.Add([this] { ++shown; });
        subs += ad->ShowFailed.Add([this] { ++failed; });
        subs += ad->Hidden.Add([this] { ++hidden; });
        subs += ad->Clicked.Add([this] { ++clicked; });
    }
    // One test deinitializes the controller itself, so this call can be the second one and has to
    // be harmless then.
    ~LiveAd() { controller.Deinitialize(); }
    void Event(const std::string& event, const std::string& data = "") {
        NativeAdReceivers::Route(Ad::Unit, ad->identifier, event, data);
    }
};

template <class T>
class NativeAdUnitTest : public ::testing::Test {
protected:
    CrossPromoLaunch launch{nlohmann::json::object()};
};

using NativeUnits = ::testing::Types<LiveAd<BannerController, Banner>, LiveAd<InterstitialController, Interstitial>,
                                     LiveAd<RewardedController, Rewarded>>;
TYPED_TEST_SUITE(NativeAdUnitTest, NativeUnits);

TYPED_TEST(NativeAdUnitTest, ShownRecordsOneImpressionAndAFailedShowNone) {
    TypeParam live;
    // The data decides the outcome of a shown event: "false" raises ShowFailed and leaves the
    // impression unspent, so the later successful display can still record it.
    live.Event("shown", "false");
    EXPECT_EQ(live.failed, 1);
    EXPECT_EQ(live.impressions, 0) << "a display that failed is no impression";
    // Shown is raised for both events, but the impression belongs to the ad object and is spent by
    // the first, hence two against one.
    live.Event("shown", "true");
    live.Event("shown", "true");
    EXPECT_EQ(live.shown, 2);
    EXPECT_EQ(live.impressions, 1) << "once per ad object";
    live.Event("click");
    EXPECT_EQ(live.clicked, 1);
}

TYPED_TEST(NativeAdUnitTest, UnknownEventsAdsAndControllersAreLoggedAndIgnored) {
    const std::string kind = TypeParam::kKind;
    TypeParam live;
    live.Event("wobble", "42");
    EXPECT_TRUE(this->launch.log.Contains(LogType::Error, "[CP] Unrecognized ad event wobble for " + kind +
                                                              " with id " + live.ad->identifier + " and data: 42"));
    // The incoming event is called click, while the log names it 'clicked' after the callback it
    // would have raised.
    NativeAdReceivers::Route(live.ad->Unit, "no-such-ad", "click", "");
    EXPECT_TRUE(this->launch.log.Contains(LogType::Warning,
                                          "Received a 'clicked' event for " + kind + " which is no longer available."));
    live.controller.Deinitialize();
    live.Event("click");
    // This message starts with the kind name, so its first letter is upper case, unlike in the two
    // messages above.
    std::string capital = kind;
    capital[0] = static_cast<char>(std::toupper(capital[0]));
    EXPECT_TRUE(this->launch.log.Contains(LogType::Error,
                                          "[CP] " + capital + " event received, but the controller is not set!"));
    EXPECT_EQ(live.clicked, 0);
}

TYPED_TEST(NativeAdUnitTest, ADestroyedAdRefusesToShowThroughTheErrorPolicy) {
    TypeParam live;
    // Setting the flag directly reaches the destroyed state without going through a unit's own
    // hide or close events, which differ between units.
    live.ad->isDestroyed = true;
    EXPECT_THROW(live.ad->Show(), std::logic_error);
    // The policy is shared by the whole process. With throwing off, Show logs the error and
    // returns; it is switched back on afterwards because other tests rely on the exception.
    Exceptions::SetThrowExceptions(false);
    live.ad->Show();  // does nothing
    Exceptions::SetThrowExceptions(true);
    EXPECT_TRUE(this->launch.log.Contains(
        LogType::Error, "This ad is disposed and should no longer be used. Request new ad through the service."));
    EXPECT_EQ(live.shown, 0);
}

TEST(NativeAdHiddenTest, RewardedHiddenWithTrueGrantsAndIsForgotten) {
    CrossPromoLaunch launch{nlohmann::json::object()};
    LiveAd<RewardedController, Rewarded> live;
    std::vector<std::string> order;
    auto r =
        live.ad->HiddenWithResult.Add([&](bool grant) { order.push_back(grant ? "result:true" : "result:false"); });
    auto h = live.ad->Hidden.Add([&] { order.push_back("hidden"); });
    live.Event("hidden", "true");
    // The result has to arrive before the plain Hidden, so that a Hidden handler can already rely
    // on whether the reward was granted.
    EXPECT_EQ(order, (std::vector<std::string>{"result:true", "hidden"}));
    EXPECT_TRUE(live.ad->GrantReward);
    EXPECT_TRUE(live.ad->isDestroyed);
    EXPECT_EQ(live.controller.activeAds.count(live.ad->identifier), 0u);
}

TEST(NativeAdHiddenTest, BannerOverrideMarksItDestroyedAndUnloadForgetsIt) {
    CrossPromoLaunch launch{nlohmann::json::object()};
    LiveAd<BannerController, Banner> live;
    live.Event("hidden");
    EXPECT_TRUE(launch.log.Contains("[CP] Banner hidden."));
    EXPECT_FALSE(live.ad->isDestroyed) << "a hidden banner may be shown again";
    // Unlike hidden, which leaves the banner usable, an override means another banner has taken
    // its place, so this one is marked destroyed and a warning is logged.
    live.Event("override");
    EXPECT_TRUE(launch.log.Contains(LogType::Warning,
                                    "[CP] You've shown another banner w/o properly destroying previous banner."));
    EXPECT_TRUE(live.ad->isDestroyed);
    live.Event("unloaded");
    EXPECT_EQ(live.controller.banners.count(live.ad->identifier), 0u);
}

// An embedded square on a host object, playing the shipped creative into a texture.
struct SquareOnHost {
    std::shared_ptr<EmbeddedSquare> square = std::make_shared<EmbeddedSquare>("");
    std::shared_ptr<platform::DynamicTexture> texture = std::make_shared<platform::DynamicTexture>();
    // Kept by reference only; this struct does not delete the host object.
    platform::GameObject& host = platform::GameObject::Create("Billboard");
    std::vector<std::string> events;
    int handlerCalls = 0;
    platform::SubscriptionSet subs;

    explicit SquareOnHost(const std::string& file) {
        // Points straight at a local file, so no controller or download is involved.
        square->assetUrl = (std::filesystem::path(DUNMERE_CONTENT_DIR) / "crosspromo" / "creatives" / file).string();
        // The click finishes at once, so Clicked, and Hidden where it applies, are raised before
        // Click returns.
        square->executeClick = [](AdUnit, const DisplayedAdInfo&) { return platform::Task<bool>::FromResult(true); };
        subs += square->Shown.Add([this] { events.push_back("shown"); });
        subs += square->ShowFailed.Add([this] { events.push_back("failed"); });
        subs += square->Clicked.Add([this] { events.push_back("clicked"); });
        subs += square->Hidden.Add([this] { events.push_back("hidden"); });
    }
    // The handler is called when the square ends, once per ended square, and stays uncalled while
    // the square keeps looping.
    void Show() {
        square->Show(texture, &host, [this](EmbeddedSquare&) { ++handlerCalls; });
    }
};

TEST(EmbeddedSquareTest, ClickWithHideBehaviourRaisesClickedThenHidden) {
    CrossPromoLaunch launch{nlohmann::json::object()};
    SquareOnHost s("harbour_square.mp4");
    s.square->hasConfiguration = true;
    s.square->behaviourOnClick = EmbeddedSquareBehaviourOnClick::Hide;
    s.Show();
    // Playback starts only while the loop runs, so the first event has to be waited for.
    ASSERT_TRUE(launch.RunUntil([&] { return !s.events.empty(); }, 20));
    EXPECT_EQ(s.events, std::vector<std::string>{"shown"});
    EXPECT_TRUE(s.texture->HasPixels());
    EXPECT_EQ(s.texture->width(), 256);
    s.square->Click();
    EXPECT_EQ(s.events, (std::vector<std::string>{"shown", "clicked", "hidden"}));
    EXPECT_EQ(s.handlerCalls, 1);
    EXPECT_TRUE(s.square->isDestroyed);
    // Hiding on click destroyed the square, so every further call on it is refused with an
    // exception.
    EXPECT_THROW(s.square->Click(), std::logic_error);
    EXPECT_THROW(s.square->Next(), std::logic_error);
    EXPECT_THROW(s.square->Show(), std::logic_error) << "the generic Show is not for embedded squares";
}

TEST(EmbeddedSquareTest, ACreativeThatDoesNotPlayFailsAndNothingIsDrawn) {
    CrossPromoLaunch launch{nlohmann::json::object()};
    platform::test::TempDir dir;
    const auto broken = dir.path() / "broken.mp4";
    // The file exists and has 3000 bytes, but they are not a video, so the failure comes from
    // playing it and not from a missing or empty file.
    std::ofstream(broken, std::ios::binary) << std::string(3000, 'x');
    SquareOnHost s("harbour_square.mp4");
    s.square->assetUrl = broken.string();
    s.Show();
    // Waits for two events, because a failed display is followed by hidden. Stopping at the first
    // would miss the second half of the sequence.
    ASSERT_TRUE(launch.RunUntil([&] { return s.events.size() >= 2; }, 20));
    EXPECT_EQ(s.events, (std::vector<std::string>{"failed", "hidden"}));
    EXPECT_FALSE(s.texture->HasPixels());
    EXPECT_TRUE(launch.log.Contains(LogType::Error, "cannot be played"));
}

TEST(EmbeddedSquareTest, ManualModeLoopsAndWithoutLoopingHidesAfterOnePass) {
    CrossPromoLaunch launch{nlohmann::json::object()};
    // Each pass uses a new square, as the one that does not loop ends up destroyed.
    for (const bool loop : {true, false}) {
        SquareOnHost s("quarry_square.mp4");
        s.square->AutoDisplayNextCreation = false;
        s.square->LoopCreationInManualMode = loop;
        s.Show();
        // Either ending stops the wait: the looping square is still alive after its first pass,
        // the other is destroyed. The player is checked for null because a square does not have
        // one at every moment.
        ASSERT_TRUE(launch.RunUntil(
            [&] {
                return s.square->isDestroyed ||
                       (s.square->videoPlayer() && s.square->videoPlayer()->passesEnded() >= 1);
            },
            30));
        EXPECT_EQ(s.square->isDestroyed, !loop);
        EXPECT_EQ(s.handlerCalls, loop ? 0 : 1);
    }
}

}  // namespace
}  // namespace Tessaril::CrossPromo::test
