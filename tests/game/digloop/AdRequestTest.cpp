// The game's two advertisement requests: with nothing behind the facade they answer at once (no reward ever),
// with a backend they reach it, and entering a dig site goes on whether the entry interstitial closes or fails.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/SDKWrapper.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Prefs.h"
#include "tests/support/PlayedScene.h"

using namespace dunmere;
using digtest::PlayedScene;

namespace {

// Holds every request until the test answers it, as a shown advertisement does.
class HeldAdvertisements : public AdRequestBackend {
public:
    // Serves both kinds of request: a rewarded one leaves close empty, an interstitial leaves
    // finished and skipped empty, so a test may call only the answers of the kind it asked for.
    struct Request {
        std::string placement;
        Action finished, skipped, failed, close;
    };
    void ShowRewarded(const std::string& placement, Action finished, Action skipped, Action failed) override {
        requests.push_back({placement, std::move(finished), std::move(skipped), std::move(failed), {}});
    }
    void ShowInterstitial(const std::string& placement, Action close, Action failed) override {
        requests.push_back({placement, {}, {}, std::move(failed), std::move(close)});
    }
    // True as long as a request is held. Answering one does not remove it, so a test that goes on
    // has to clear the list itself.
    bool IsAdVideoActive() const override { return !requests.empty(); }

    std::vector<Request> requests;
};

struct Calls {
    std::vector<std::string> log;
    // The action keeps its own copy of the text but points back to this object, which must outlive
    // it.
    SDKWrapper::Action Note(std::string what) {
        return [this, what] { log.push_back(what); };
    }
};

TEST(AdRequestTest, WithoutAnAdvertisementSystemRewardedFailsAndInterstitialsCloseAtOnce) {
    platform::EngineContext ctx;
    Calls calls;
    SDKWrapper::ShowRewarded("dynamite_rewarded", calls.Note("finished"), calls.Note("skipped"), calls.Note("failed"));
    EXPECT_EQ(calls.log, std::vector<std::string>{"failed"});
    calls.log.clear();
    SDKWrapper::ShowInterstitial("dig_exit_interstitial", calls.Note("close"), calls.Note("failed"));
    EXPECT_EQ(calls.log, std::vector<std::string>{"close"});
    EXPECT_FALSE(SDKWrapper::isAdVideoActive());
    // The game's rewarded callers pass no failed action; nothing runs and nothing breaks.
    SDKWrapper::ShowRewarded("get_x3_rewarded", calls.Note("finished"), nullptr, nullptr);
    SDKWrapper::ShowInterstitial("map_unlock_interstitial", nullptr, nullptr);
    EXPECT_EQ(calls.log, std::vector<std::string>{"close"});
    // The extra frames show that no second answer arrives late, after the immediate ones.
    ctx.RunFrames(3);
    EXPECT_EQ(calls.log, std::vector<std::string>{"close"});
}

TEST(AdRequestTest, RequestsReachTheInstalledBackendWithTheirPlacements) {
    platform::EngineContext ctx;
    auto ads = std::make_shared<HeldAdvertisements>();
    SDKWrapper::SetBackend(ads);
    Calls calls;
    SDKWrapper::ShowRewarded("vip_area_rewarded", calls.Note("finished"), calls.Note("skipped"), calls.Note("failed"));
    SDKWrapper::ShowInterstitial("dig_enter_interstitial", calls.Note("close"), calls.Note("failed"));
    // Nothing has run yet: once a backend is installed, it alone decides when an answer comes.
    EXPECT_TRUE(calls.log.empty());
    EXPECT_TRUE(SDKWrapper::isAdVideoActive());
    ASSERT_EQ(ads->requests.size(), 2u);
    EXPECT_EQ(ads->requests[0].placement, "vip_area_rewarded");
    EXPECT_EQ(ads->requests[1].placement, "dig_enter_interstitial");
    ads->requests[0].finished();
    ads->requests[1].close();
    EXPECT_EQ(calls.log, (std::vector<std::string>{"finished", "close"}));
    // Each context has its own facade state.
    {
        // The inner context is the current one while it lives and starts without a backend. When
        // it ends, ctx is current again and still has its own.
        platform::EngineContext other;
        EXPECT_EQ(SDKWrapper::Backend(), nullptr);
    }
    EXPECT_EQ(SDKWrapper::Backend(), ads.get());
}

TEST(AdRequestTest, TheFacadeObjectRegistersOnceAndOutlivesSceneLoads) {
    platform::EngineContext ctx;
    platform::SceneManager::RegisterScene(
        "Ads", [](platform::Scene&) { platform::GameObject::Create("SDKWrapper").AddComponent<SDKWrapper>(); });
    ctx.scene().LoadNow("Ads");
    SDKWrapper* first = SDKWrapper::Instance();
    ASSERT_NE(first, nullptr);
    platform::SceneManager::LoadScene("Ads");
    // The reload runs the builder again and so creates a second facade object. Finding a single
    // facade, the same as before, shows that the newcomer gave way and the first was carried over.
    ctx.RunFrames(2);
    EXPECT_EQ(SDKWrapper::Instance(), first);
    int facades = 0;
    for (const auto& go : ctx.scene().objects()) facades += go->GetComponent<SDKWrapper>() ? 1 : 0;
    EXPECT_EQ(facades, 1);
}

class DigEntryInterstitialTest : public ::testing::TestWithParam<bool> {};

TEST_P(DigEntryInterstitialTest, EnteringASiteGoesOnWhenTheInterstitialClosesOrFails) {
    const bool closes = GetParam();
    platform::EngineContext ctx;
    PlayedScene scene(ctx);
    auto ads = std::make_shared<HeldAdvertisements>();
    SDKWrapper::SetBackend(ads);
    // Set before the load so that the world finds site 0 unlocked when it starts.
    platform::Prefs::SetInt("unlockBuildingKey0", 1);
    scene.Load();
    ctx.RunFrame();
    // The entry has to be chosen first, since the teleport call says only whether to enter, not
    // which site.
    DigAreaManager::Instance()->CurrentDigAreaControl = PlayedScene::Entry(0);
    PlayerManager::Instance()->TeleportPlayerToDigArea(true);
    ASSERT_EQ(ads->requests.size(), 1u);
    EXPECT_EQ(ads->requests[0].placement, "dig_enter_interstitial");
    // While the advertisement is up the player stays outside.
    ctx.RunFrames(5);
    EXPECT_EQ(scene.player().toolType, PlayerToolType::None);
    // A copy, because clearing the list destroys the stored actions before one of them is called.
    // Clearing also makes the next request the only one held.
    auto request = ads->requests[0];
    ads->requests.clear();
    (closes ? request.close : request.failed)();
    ctx.RunFrame();
    EXPECT_EQ(scene.player().toolType, PlayerToolType::PickaxeTool);
    EXPECT_TRUE(UIManager::Instance()->UIGamePlay->DigAreaPanel->activeSelf());
    // A scene reloaded while the advertisement was up: the late answer finds no player and does nothing.
    PlayerManager::Instance()->TeleportPlayerToDigArea(true);
    ASSERT_EQ(ads->requests.size(), 1u);
    request = ads->requests[0];
    // The copied action now outlives the scene that made it. A tool of None after the answer shows
    // that the new player was not sent into the site.
    scene.Reload();
    (closes ? request.close : request.failed)();
    ctx.RunFrame();
    EXPECT_EQ(scene.player().toolType, PlayerToolType::None);
}

INSTANTIATE_TEST_SUITE_P(CloseOrFail, DigEntryInterstitialTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Closes" : "Fails"; });

}  // namespace
