#pragma once
// The shipped "GameScene" around the end-of-dig screen: a site entered and dug out by hand, and an advertisement
// backend that holds every request until the test answers it, as a shown advertisement does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ads/SDKWrapper.h"
#include "game/digging/DigableCube.h"
#include "game/player/PlayerDigger.h"
#include "game/ui/UIGameEnd.h"
#include "game/world/HolderAreaControl.h"
#include "platform/physics/Collider.h"
#include "platform/storage/Prefs.h"
#include "tests/support/PlayedScene.h"

namespace dunmere::uitest {

// Holds every request but the entry interstitial until the test answers it.
class HeldAds : public AdRequestBackend {
public:
    struct Request {
        std::string placement;
        bool rewarded = false;
        Action finished, skipped, failed, close;
    };
    void ShowRewarded(const std::string& placement, Action finished, Action skipped, Action failed) override {
        requests.push_back({placement, true, std::move(finished), std::move(skipped), std::move(failed), {}});
    }
    void ShowInterstitial(const std::string& placement, Action close, Action failed) override {
        // The entry's interstitial is not what these tests look at: not offered, so it closes inside the call.
        if (placement == "dig_enter_interstitial") {
            if (close) close();
            return;
        }
        requests.push_back({placement, false, {}, {}, std::move(failed), std::move(close)});
    }
    bool IsAdVideoActive() const override { return false; }

    int Count(const std::string& placement) const {
        int n = 0;
        for (const auto& r : requests) n += r.placement == placement ? 1 : 0;
        return n;
    }

    std::vector<Request> requests;
};

class EndOfDigScene {
public:
    static constexpr int kSite = 0;  // "Old Well", the first site of map 0

    explicit EndOfDigScene(platform::EngineContext& ctx) : ctx_(ctx), scene(ctx) {}

    // Loads the scene with the first site open and `balance` coins, and waits out the first map's camera tour.
    void Load(int balance) {
        digtest::PlayedScene::OpenSites({kSite});
        platform::Prefs::SetInt("Currency", balance);
        scene.LoadPastCameraTour();
        ads = std::make_shared<HeldAds>();
        SDKWrapper::SetBackend(ads);
    }

    // Puts the player into the site as the radial bar would, with the tool's trigger off so the test digs.
    void Enter() { ASSERT_NE(scene.EnterByHand(kSite), nullptr); }

    // Digs every layer out through the digging tool; the last cube finishes the site.
    void DigOut() {
        DigArea& area = *digtest::PlayedScene::SiteInfo(kSite)->digArea();
        for (int layer = area.currentLevelIndex; layer < area.LevelCount(); ++layer)
            for (const auto& cube : area.DigLevels[static_cast<std::size_t>(layer)].Cubes)
                if (cube && cube->isAlive) digger()->DigCube(*cube, false);
        ctx_.RunFrame();
    }

    PlayerDigger* digger() const { return scene.player().GetComponentInChildren<PlayerDigger>(true); }
    UnlockBuildingScriptable& record() const {
        return *digtest::PlayedScene::Entry(kSite)->holderAreaControl->UnlockBuildingScriptable;
    }
    UIGameEnd& screen() const { return *UIManager::Instance()->UIGameEnd; }

private:
    platform::EngineContext& ctx_;

public:
    digtest::PlayedScene scene;
    std::shared_ptr<HeldAds> ads;
};

}  // namespace dunmere::uitest
