#pragma once
// The game's one door to advertisements: a rewarded video whose reward the game grants itself in FinishedAction,
// and an interstitial between two moments of play (the placements are listed below). The requests go to the
// installed backend (the publisher kit). With none installed nothing is ever shown: a rewarded request calls its
// FailedAction and an interstitial request its CloseAction at once, inside the call, so every flow that waits on
// an interstitial goes on and no reward is granted.
//
// The scene object registers as the scene's single instance (a newcomer removes only its component) and is kept
// across scene loads; the static requests work with or without it. When it wakes with no backend installed it
// installs the publisher kit's (KitAdRequests), starts the kit and forwards uncaught errors to crash reporting;
// once the kit's ads are initialising it shows the banner (when remote configuration allows) and sends the
// first-launch event. A backend installed before it wakes (a test's) is kept and the kit is not started.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game/ads/AdRequestBackend.h"
#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"

namespace dunmere {

class KitAdRequests;

class SDKWrapper : public platform::Behaviour, public SceneSingleton<SDKWrapper> {
public:
    using Action = AdRequestBackend::Action;

    // Rewarded placements: the defaults of the callers' authored keys.
    static constexpr const char* RewardedSellCanvas = "rewarded_sell_canvas";
    static constexpr const char* DynamiteRewarded = "dynamite_rewarded";
    static constexpr const char* GetX3Rewarded = "get_x3_rewarded";
    static constexpr const char* UiContentRewarded = "ui_content_rewarded";
    static constexpr const char* VipAreaRewarded = "vip_area_rewarded";
    static constexpr const char* RewardedHireCanvas = "rewarded_hire_canvas";
    // Interstitial placements.
    static constexpr const char* MapUnlockInterstitial = "map_unlock_interstitial";
    static constexpr const char* DigEnterInterstitial = "dig_enter_interstitial";
    static constexpr const char* DigExitInterstitial = "dig_exit_interstitial";

    static void ShowRewarded(std::string_view placementName, Action FinishedAction, Action SkippedAction,
                             Action FailedAction);
    static void ShowInterstitial(std::string_view placementName, Action CloseAction, Action FailedAction);
    // True while a full-screen advertisement requested through the facade is pending.
    static bool isAdVideoActive();

    // Installs what answers the requests in the current engine context (null: nothing is ever shown).
    static void SetBackend(std::shared_ptr<AdRequestBackend> backend);
    static AdRequestBackend* Backend();

    static constexpr float BannerWaitSeconds = 3.0f;  // game seconds, when the kit's banner mechanism is not there yet

    // The kit-backed requests this facade installed, or null.
    KitAdRequests* kitRequests() const { return kitRequests_.get(); }

    ~SDKWrapper() override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ForwardUncaughtErrors();
    void StopForwardingErrors();
    platform::Routine LoadBannerAtEndOfFrame();
    platform::Routine LoadBanner();
    void SendFirstOpen();

    std::shared_ptr<KitAdRequests> kitRequests_;
    platform::Subscription initializationStart_;
    int logSink_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // read by the log sink, which outlives scenes
};

}  // namespace dunmere
