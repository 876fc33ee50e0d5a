#pragma once
// The publisher kit's central object. It starts the first time anything asks for it, reads the kit's local
// configuration, creates its helpers under the persistent root object "QXSDK", and brings the outside services up
// in the order the player's consent answers allow: attribution, Firebase analytics consent and remote
// configuration, and finally the ads provider. It re-raises ad outcomes as its own events and forwards the game's
// analytics and crash-reporting calls. Every static entry point does nothing once the kit's object is destroyed.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "framework/privacy/ConsentStatus.h"
#include "framework/privacy/ConsentType.h"
#include "framework/privacy/ConsentViewResult.h"
#include "kit/PropertyList.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/Task.h"

namespace Tessaril::Privacy {
class IConsentService;
}

namespace Halvane::HyperCasual {

class AnalyticsTracker;
class AppsFlyerProvider;
class BannerMechanism;
class IAdsProvider;
class InterstitialMechanism;
class RewardedMechanism;
class TesterGUI;

class QXSDK : public platform::Behaviour {
public:
    static constexpr const char* ObjectName = "QXSDK";
    static constexpr const char* ConfigurationResource = "Android/AndroidConfiguration";
    static constexpr const char* FirstSessionKey = "QXSDK_FIRST_SESSION";
    static constexpr const char* providerTag = "AL";  // the mediation's name for attribution
    static constexpr float DefaultDeeplinkWaitSeconds = 6.0f;
    static constexpr const char* WifiSettingsAction = "android.settings.WIFI_SETTINGS";

    // The kit's static state, per engine context.
    struct State {
        platform::Ref<QXSDK> instance;
        bool wasDestroyed = false;
        bool initializationComplete = false;  // ads initialisation has begun
        bool starting = false;
        platform::Event<> VideoSuccessEvent, VideoFailEvent, VideoCancelEvent, VideoDisplayEvent, VideoClickEvent,
            InterstitialCloseEvent, InterstitialDisplayEvent, InterstitialClickEvent, InterstitialFailEvent,
            InitializationStartEvent, BannerDisplayEvent, BackFromBackgroundEvent, LoginInGCSuccessfullEvent,
            LoginInGCFailEvent, LoggedOutGC, FbInitComplete;
    };
    static State& Static();

    // Null once destroyed; starts the kit when it has not started yet.
    static QXSDK* Instance();
    static void StartQXSDK();
    static bool initializationComplete() { return Static().initializationComplete; }
    static bool wasDestroyed() { return Static().wasDestroyed; }

    // "" when the configuration is missing or lacks the key.
    static std::string GetLocalParameter(std::string_view key);
    static std::string GetRemoteParameter(std::string_view key);
    // The remote value when it is not "", else the local one.
    static std::string GetParameter(std::string_view key);
    static std::string GetAppId();
    // The device's country, ISO 3166-1 alpha-2.
    static std::string GetDeviceRegion();

    // Analytics and crash reporting for the game.
    static void SendEvent(std::string_view name);
    static void SendEvent(std::string_view name, const nlohmann::json& parameters);
    static void SetProperty(std::string_view name, std::string_view value);
    static void TrackNoRewardedVideo(const std::string& placement);
    static void CrashlyticsSetCustomKey(std::string_view key, std::string_view value);
    static void CrashlyticsSetCustomKey(std::string_view key, const char* value) {
        CrashlyticsSetCustomKey(key, std::string_view(value));
    }
    static void CrashlyticsSetCustomKey(std::string_view key, long long value);
    static void CrashlyticsSetCustomKey(std::string_view key, double value);
    static void CrashlyticsSetCustomKey(std::string_view key, bool value);
    static void CrashlyticsLogMessage(std::string_view message);
    static void CrashlyticsSetUserId(std::string_view id);
    static void CrashlyticsLogException(const std::exception& exception);
    static void SetCrashlyticsCollectionEnabled(bool enabled);

    // Advertisements, through the pacing mechanisms; false or nothing while the mechanism in question is absent.
    static bool IsInterstitialReady(const std::string& placement);
    static bool IsRewardedReady(const std::string& placement);
    static bool IsRewardedShowed();
    static void ShowInterstitial(const std::string& placement);
    static void ShowRewarded(const std::string& placement);
    static void ShowBanner();
    static void HideBanner();
    static void StartCachingInterstitial();

    static void SetReviewMode(bool reviewMode);
    // Asks for the privacy-policy and analytics consents together; completes when the view returns.
    static platform::Task<Tessaril::Privacy::ConsentViewResult> ShowConsent();
    static void ShowWifiSettings();
    // Nothing to do on this platform.
    static void RegisterNotification() {}
    static void InitGameCenter() {}
    static void CheckIfProvidersShouldWaitForAtt() {}

    static platform::Event<>& VideoSuccessEvent() { return Static().VideoSuccessEvent; }
    static platform::Event<>& VideoFailEvent() { return Static().VideoFailEvent; }
    static platform::Event<>& VideoCancelEvent() { return Static().VideoCancelEvent; }
    static platform::Event<>& VideoDisplayEvent() { return Static().VideoDisplayEvent; }
    static platform::Event<>& VideoClickEvent() { return Static().VideoClickEvent; }
    static platform::Event<>& InterstitialCloseEvent() { return Static().InterstitialCloseEvent; }
    static platform::Event<>& InterstitialDisplayEvent() { return Static().InterstitialDisplayEvent; }
    static platform::Event<>& InterstitialClickEvent() { return Static().InterstitialClickEvent; }
    static platform::Event<>& InterstitialFailEvent() { return Static().InterstitialFailEvent; }
    static platform::Event<>& InitializationStartEvent() { return Static().InitializationStartEvent; }
    static platform::Event<>& BannerDisplayEvent() { return Static().BannerDisplayEvent; }
    static platform::Event<>& BackFromBackgroundEvent() { return Static().BackFromBackgroundEvent; }
    static platform::Event<>& LoginInGCSuccessfullEvent() { return Static().LoginInGCSuccessfullEvent; }
    static platform::Event<>& LoginInGCFailEvent() { return Static().LoginInGCFailEvent; }
    static platform::Event<>& LoggedOutGC() { return Static().LoggedOutGC; }
    static platform::Event<>& FbInitComplete() { return Static().FbInitComplete; }

    // The instance's state, for the ad mechanisms and for inspection.
    const std::optional<PropertyList::Dictionary>& configuration() const { return configuration_; }
    IAdsProvider* adsProvider() const { return adsProvider_; }
    AppsFlyerProvider* appsFlyer() const { return appsFlyer_.get(); }
    AnalyticsTracker* analyticsTracker() const { return analyticsTracker_.get(); }
    InterstitialMechanism* interstitialMechanism() const { return interstitialMechanism_.get(); }
    RewardedMechanism* rewardedMechanism() const { return rewardedMechanism_.get(); }
    // The tester overlay, once remote configuration (or the program's start) asked for it.
    TesterGUI* testerGui() const { return testerGui_.get(); }
    bool isPaused() const { return isPaused_; }
    bool isFirstSession() const { return isFirstSession_; }
    bool adsInitialized() const { return adsInitialized_; }
    bool fConsent() const { return fConsent_; }
    bool reviewPopupShowed() const { return reviewPopupShowed_; }
    bool isFbInitStarted() const { return isFbInitStarted_; }

    void OnApplicationPause(bool paused) override;
    // Runs on every consent change; the arguments do not matter, every step re-reads the statuses.
    void OnConsentStatusChanged(Tessaril::Privacy::ConsentType type, Tessaril::Privacy::ConsentStatus status);

protected:
    void OnDestroy() override;

private:
    static Tessaril::Privacy::IConsentService* ConsentService();
    static Tessaril::Privacy::ConsentStatus StatusOf(Tessaril::Privacy::ConsentType type);
    bool LocalFlag(std::string_view key) const;

    void StartUp();
    void LoadConfiguration();
    void CreateConversionValueReporter();
    void PrepareFirebase();
    void SubscribeToConsent();
    void CheckAndInitProviders();
    bool CheckIfIdfaReady() const;
    void InitAppsFlyer();
    void InitBannerMechanism();
    void OnFbInitComplete();
    void ApplyFirebaseConsent(bool granted);
    platform::Routine InitRemoteConfig();
    void StartRemoteConfig();
    platform::Routine WaitBeforeInitAdsProvider();
    float ShouldWaitBeforeIS(bool& applies) const;
    void InitAds();
    void SetAdEvents();
    void SetProviderAdEvents();
    void InitTesterGUI();
    TesterGUI& CreateTesterGUI();
    void ShowIdfaPopupInReview();

    std::optional<PropertyList::Dictionary> configuration_;
    // The provider lives on a child of this object, so it goes with the kit.
    IAdsProvider* adsProvider_ = nullptr;
    platform::Ref<AppsFlyerProvider> appsFlyer_;
    platform::Ref<AnalyticsTracker> analyticsTracker_;
    platform::Ref<InterstitialMechanism> interstitialMechanism_;
    platform::Ref<RewardedMechanism> rewardedMechanism_;
    platform::Ref<TesterGUI> testerGui_;

    bool isPaused_ = false;
    bool isFirstSession_ = false;
    bool shouldWaitForAttPopup_ = false;  // never set on this platform
    bool adsInitialized_ = false;
    bool fConsent_ = false;
    bool reviewPopupShowed_ = false;
    bool isFbCcpaSet_ = false;
    bool isFbInitStarted_ = false;

    platform::Subscription consentChanged_;
    platform::Subscription coreInitialized_;
    platform::Subscription coreWillDeinitialize_;
    platform::Subscription remoteInitialized_;
    platform::Subscription backFromBackgroundFetch_;
    platform::Subscription fetchWaitSuccess_, fetchWaitFail_;
    platform::Subscription testerGuiSuccess_, testerGuiFail_;
    platform::Subscription conversionWait_;
    platform::Subscription providerBannerShown_;
    platform::SubscriptionSet adEvents_;
    platform::Subscription bannerMechanismShown_;
};

}  // namespace Halvane::HyperCasual
