#pragma once
// Sandbox stand-in for the ad-mediation SDK the kit's ads provider drives (one per engine context).
// Implements: the SDK key, user id, has-user-consent and do-not-sell settings; initialisation answered after a
// real-time delay; interstitial and rewarded slots per ad-unit id (load, ready, show with a placement name), the
// load answered after a delay with a fill decided by a scripted sequence (consumed one entry per load) and then
// by a fill rate; a shown full-screen ad is displayed as an overlay (MediationAdOverlay: countdown, close button),
// pays its revenue, and closes when the headless viewer's watch time is over or, in a window, when the player
// closes it (a rewarded ad grants its reward only when watched to the end); showing what is not ready,
// or while another full-screen ad is up, fails to display; a banner per ad-unit id created at a position, shown
// and hidden, paying one impression when it appears and at every refresh while visible. Callbacks are events
// raised on the main thread. Every call and callback is recorded in the analytics log (sink "mediation").
// Settings ("mediation" in sandbox.json): "initDelaySeconds" (0.3), "initFails" (false: never initialised);
// per format "interstitial" / "rewarded" / "banner": "loadDelaySeconds" (1), "fillRate" (1), "fillSequence"
// (array of bools, first loads first), "revenue" (US dollars per impression, 0.01), "network" ("SandboxNetwork"),
// "showFails" (false), "watchSeconds" (full-screen: the viewer closes after it, 5), "durationSeconds"
// (rewarded: the length of the video, 5), "refreshSeconds" (banner, 30), "seed" (top level: fill-rate draws).
// A second instance stands in for the Huawei ads SDK of a Huawei build (SandboxMediation::Huawei()): the same ads,
// configured by the "huaweiAds" section and recorded under the sink "huawei_ads"; it needs no SDK key.
// Does not: mediate real networks, expire loaded ads.
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace platform {

class GameObject;

class SandboxMediation {
public:
    static constexpr const char* kSink = "mediation";
    static constexpr const char* kSection = "mediation";
    static constexpr const char* kHuaweiSink = "huawei_ads";
    static constexpr const char* kHuaweiSection = "huaweiAds";
    static constexpr int kNoFillCode = 204;

    enum class Format { Interstitial, Rewarded, Banner, RewardedInterstitial };

    struct AdInfo {
        std::string adUnitId;
        std::string networkName;
        std::string networkPlacement;
        std::string placement;
        std::string creativeId;
        double revenue = 0;  // US dollars
    };

    // The callbacks of one ad format, as the SDK offers them.
    struct Callbacks {
        Event<std::string, AdInfo> OnAdLoadedEvent;
        Event<std::string, int> OnAdLoadFailedEvent;  // ad-unit id, error code
        Event<std::string, AdInfo> OnAdDisplayedEvent;
        Event<std::string, int, AdInfo> OnAdDisplayFailedEvent;
        Event<std::string, AdInfo> OnAdClickedEvent;
        Event<std::string, AdInfo> OnAdHiddenEvent;
        Event<std::string, AdInfo> OnAdReceivedRewardEvent;
        Event<std::string, AdInfo> OnAdRevenuePaidEvent;
    };

    SandboxMediation() : SandboxMediation(kSink, kSection, true) {}
    SandboxMediation(std::string sink, std::string section, bool needsSdkKey);

    // The mediation SDK of the Google Play build, and the Huawei ads SDK of a Huawei build.
    static SandboxMediation& Instance();
    static SandboxMediation& Huawei();

    void SetSdkKey(const std::string& key);
    void SetUserId(const std::string& id);
    void SetHasUserConsent(bool consent);
    void SetDoNotSell(bool doNotSell);
    void InitializeSdk();
    bool IsInitialized() const { return initialized_; }
    Event<>& OnSdkInitializedEvent() { return sdkInitialized_; }
    Callbacks& On(Format format) { return callbacks_[static_cast<int>(format)]; }

    void LoadInterstitial(const std::string& adUnitId) { Load(Format::Interstitial, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const { return IsReady(Format::Interstitial, adUnitId); }
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
        Show(Format::Interstitial, adUnitId, placement);
    }
    void LoadRewardedAd(const std::string& adUnitId) { Load(Format::Rewarded, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const { return IsReady(Format::Rewarded, adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
        Show(Format::Rewarded, adUnitId, placement);
    }

    void CreateBanner(const std::string& adUnitId, const std::string& position);
    void ShowBanner(const std::string& adUnitId);
    void HideBanner(const std::string& adUnitId);
    bool IsBannerShowing(const std::string& adUnitId) const;

    // The player's hands: click or close the full-screen ad on screen, click a banner.
    void ClickFullScreenAd();
    void CloseFullScreenAd();
    void ClickBanner(const std::string& adUnitId);

    bool fullScreenShowing() const { return showing_.active; }
    const std::string& userId() const { return userId_; }
    bool hasUserConsent() const { return hasUserConsent_; }
    bool doNotSell() const { return doNotSell_; }
    bool hasSdkKey() const { return !sdkKey_.empty(); }
    int loadCount(Format format) const { return loads_[static_cast<int>(format)]; }
    int impressionCount(Format format) const { return impressions_[static_cast<int>(format)]; }

private:
    struct Slot {
        bool loading = false;
        bool ready = false;
        uint64_t generation = 0;
    };
    struct Showing {
        bool active = false;
        Format format = Format::Interstitial;
        AdInfo info;
        bool rewarded = false;
        uint64_t id = 0;
    };
    struct Banner {
        std::string position;
        bool visible = false;
        uint64_t refreshGeneration = 0;
        Ref<GameObject> overlay;  // on screen from the first fill while visible
    };

    void Load(Format format, const std::string& adUnitId);
    bool IsReady(Format format, const std::string& adUnitId) const;
    void Show(Format format, const std::string& adUnitId, const std::string& placement);
    bool DecideFill(Format format, const nlohmann::json& settings);
    AdInfo MakeInfo(Format format, const std::string& adUnitId, const std::string& placement,
                    const nlohmann::json& settings);
    void Hide(uint64_t id);
    void BannerImpression(const std::string& adUnitId);
    void ScheduleBannerRefresh(const std::string& adUnitId);
    nlohmann::json FormatSettings(Format format) const;
    void Record(std::string_view name, const nlohmann::json& params = nlohmann::json::object()) const;

    std::string sink_, section_;
    bool needsSdkKey_ = true;
    std::string sdkKey_, userId_;
    bool hasUserConsent_ = false, doNotSell_ = false;
    bool initializing_ = false, initialized_ = false;
    Event<> sdkInitialized_;
    Callbacks callbacks_[4];
    std::map<std::string, Slot> slots_[4];
    int loads_[4] = {0, 0, 0, 0};
    int impressions_[4] = {0, 0, 0, 0};
    std::size_t fillIndex_[4] = {0, 0, 0, 0};
    std::map<std::string, Banner> banners_;
    Showing showing_;
    Ref<GameObject> overlay_;  // the full-screen ad on screen
    uint64_t nextShowId_ = 0;
    uint64_t creativeCounter_ = 0;
    bool seeded_ = false;
    std::mt19937 random_;
};

}  // namespace platform
