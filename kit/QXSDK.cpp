/*
 * Runs the kit as one object, created on first use and kept across scene loads, behind static
 * calls for the game. State shared by those calls lives in the engine context, while the object
 * holds the configuration, the mechanisms and the subscriptions. Start-up reads the configuration,
 * builds the mechanisms and calls CheckAndInitProviders, which runs again on consent changes, host
 * start and Facebook completion and starts whatever has become possible. AppsFlyer comes before
 * the ads provider, which is handed to the mechanisms last. Once the object is destroyed, it is
 * not created again.
 */
#include "kit/QXSDK.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "framework/core/Core.h"
#include "framework/core/ServiceRegistry.h"
#include "framework/privacy/IConsentService.h"
#include "kit/AnalyticsTracker.h"
#include "kit/AndroidUtils.h"
#include "kit/BannerMechanism.h"
#include "kit/DeviceRegionMechanism.h"
#include "kit/FirebaseManager.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/ICrashReportService.h"
#include "kit/InterstitialMechanism.h"
#include "kit/KitServices.h"
#include "kit/MidCoreConversionValueReporter.h"
#include "kit/RewardedMechanism.h"
#include "kit/TesterGUI.h"
#include "kit/WhitelistMechanism.h"
#include "kit/providers/AdsProviderFactory.h"
#include "kit/providers/AppsFlyerProvider.h"
#include "kit/providers/IAdsProvider.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/sdk/SandboxDevice.h"
#include "platform/sdk/SandboxFacebook.h"
#include "platform/sdk/SandboxFirebase.h"
#include "platform/storage/Prefs.h"

namespace Halvane::HyperCasual {

using Tessaril::Privacy::ConsentStatus;
using Tessaril::Privacy::ConsentType;

namespace {

// Installed before the host starts (it starts when the application has loaded, before any scene).
const bool kitServicesRegistered = [] {
    KitServices::Register(Tessaril::ServiceRegistry::Default());
    return true;
}();

// Crash reporting goes through the host's service; nothing is reported while it is not there.
ICrashReportService* CrashReports() {
    if (QXSDK::wasDestroyed()) return nullptr;
    return Tessaril::Core::GetService<ICrashReportService>();
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// Accepts text only if all of it, apart from surrounding spaces, is a number: " 2.5 " gives 2.5,
// while "2.5s" stops at the s, short of the end, and gives nothing. A leading plus sign is refused
// too.
std::optional<float> ParseFloat(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) return std::nullopt;
    float value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <class T>
T& AddChild(platform::GameObject& parent, const char* name) {
    platform::GameObject& child = platform::GameObject::Create(name, &parent.transform());
    return child.AddComponent<T>();
}

}  // namespace

QXSDK::State& QXSDK::Static() { return platform::EngineContext::Current().Get<State>(); }

// The result can be null: after destruction, once quitting was requested, or in a nested call made
// while the component is still being added. Callers therefore test it.
QXSDK* QXSDK::Instance() {
    State& s = Static();
    if (s.wasDestroyed) return nullptr;
    if (!s.instance.get()) StartQXSDK();
    return s.instance.get();
}

// The starting mark stops a nested call from creating a second kit while AddComponent runs. The
// instance is set before StartUp because GetLocalParameter reads the configuration through it; set
// afterwards, the flags read during start-up would come back empty.
void QXSDK::StartQXSDK() {
    State& s = Static();
    if (s.wasDestroyed || s.starting || s.instance.get() || platform::Application::quitRequested()) return;
    s.starting = true;
    platform::GameObject& root = platform::GameObject::Create(ObjectName);
    QXSDK& kit = root.AddComponent<QXSDK>();
    s.instance = &kit;
    platform::KeepAcrossLoads(root);
    kit.StartUp();
    s.starting = false;
}

// The order matters: the configuration comes first since the reporter reads a flag from it, the
// mechanisms exist before SetAdEvents wires them, and the tracker exists before
// CheckAndInitProviders uses it.
void QXSDK::StartUp() {
    // Nothing goes to analytics before the player has answered the analytics consent: what is raised earlier
    // (this start-up's "no_tablet", the game's first progression event) waits and goes out once it is granted.
    // Only where a consent flow runs (the service host is up or starting): a build without one never answers.
    const bool consentFlow = Tessaril::Core::IsInitialized() || Tessaril::Core::IsInitializing();
    if (consentFlow && StatusOf(ConsentType::Analytics) == ConsentStatus::Unknown) {
        platform::SandboxFirebase::HoldUntilConsent();
        platform::GameAnalytics::HoldUntilConsent();
    }
    LoadConfiguration();
    CreateConversionValueReporter();
    interstitialMechanism_ = &AddChild<InterstitialMechanism>(gameObject(), InterstitialMechanism::ObjectName);
    interstitialMechanism_->Initialize();
    rewardedMechanism_ = &AddChild<RewardedMechanism>(gameObject(), RewardedMechanism::ObjectName);
    rewardedMechanism_->Initialize();
    // Wired now, not when ads initialise: before the provider exists the mechanisms can already serve
    // cross-promotion ads, and their outcomes must reach the facade or the game would stay paused.
    SetAdEvents();
    PrepareFirebase();
    // The stored value defaults to 1, so the first run reads 1 and writes 0, and later runs read
    // 0. The flag stays set for the rest of this run and lets ShouldWaitBeforeIS apply its wait.
    if (platform::Prefs::GetInt(FirstSessionKey, 1) == 1) {
        isFirstSession_ = true;
        platform::Prefs::SetInt(FirstSessionKey, 0);
    }
    SubscribeToConsent();
    AddChild<WhitelistMechanism>(gameObject(), WhitelistMechanism::ObjectName);
    AddChild<DeviceRegionMechanism>(gameObject(), DeviceRegionMechanism::ObjectName);
    analyticsTracker_ = &AddChild<AnalyticsTracker>(gameObject(), AnalyticsTracker::ObjectName);
    CheckAndInitProviders();

    coreInitialized_ = Tessaril::Core::InitializationSucceeded().Add([this] {
        SubscribeToConsent();
        // Statuses read from storage when the host starts are not announced as changes: look again now, or a
        // kit that started before the host would wait for a change that never comes.
        CheckAndInitProviders();
        // Crash reporting is a service of the host: a consent applied before it was up is applied again.
        if (fConsent_) SetCrashlyticsCollectionEnabled(StatusOf(ConsentType::Analytics) == ConsentStatus::Granted);
    });
    coreWillDeinitialize_ = Tessaril::Core::WillDeinitialize().Add([this] { consentChanged_.Reset(); });
    InitTesterGUI();
}

// The old configuration is cleared first, so a missing resource leaves none. The kit still runs
// then: GetLocalParameter returns empty text and the flags count as off.
void QXSDK::LoadConfiguration() {
    configuration_.reset();
    std::optional<std::string> text = platform::Resources::LoadText(ConfigurationResource);
    if (!text) {
        platform::Debug::LogWarning("QXSDK: no local configuration (" + std::string(ConfigurationResource) + ")");
        return;
    }
    configuration_ = PropertyList::ParseDictionary(*text);
    if (!configuration_)
        platform::Debug::LogWarning("QXSDK: the local configuration is not a property-list dictionary");
}

void QXSDK::CreateConversionValueReporter() {
    platform::GameObject& child = platform::GameObject::Create(ConversionValueReporter::ObjectName, &transform());
    // Upper lets "true" or "True" written as a string count here, whereas LocalFlag accepts only
    // the exact text "TRUE", which a boolean element yields.
    ConversionValueReporter& reporter = Upper(GetLocalParameter("QX_MidCore")) == "TRUE"
                                            ? child.AddComponent<MidCoreConversionValueReporter>()
                                            : child.AddComponent<ConversionValueReporter>();
    // Conversion values do not exist on this platform.
    reporter.SetEnabled(false);
}

void QXSDK::PrepareFirebase() {
    AddChild<FirebaseManager>(gameObject(), FirebaseManager::ObjectName);
    FirebaseManager::RequestAppInstanceId();
}

Tessaril::Privacy::IConsentService* QXSDK::ConsentService() {
    return Tessaril::Core::GetService<Tessaril::Privacy::IConsentService>();
}

// Without a consent service the answer is Unknown, the same as for an unanswered question, so the
// steps that depend on it keep waiting.
ConsentStatus QXSDK::StatusOf(ConsentType type) {
    auto* consent = ConsentService();
    return consent ? consent->GetConsentStatus(type) : ConsentStatus::Unknown;
}

void QXSDK::SubscribeToConsent() {
    auto* consent = ConsentService();
    if (!consent) return;
    // Replacing the subscription keeps one listener however often the host restarts.
    consentChanged_ = consent->ConsentStatusChanged().Add(
        [this](ConsentType type, ConsentStatus status) { OnConsentStatusChanged(type, status); });
}

void QXSDK::OnConsentStatusChanged(ConsentType, ConsentStatus) { CheckAndInitProviders(); }

// A refusal counts as ready too, since what matters is that the player has answered. If the kit
// need not wait for the popup, Unknown also passes.
bool QXSDK::CheckIfIdfaReady() const {
    const ConsentStatus adId = StatusOf(ConsentType::AdvertisingIdentifier);
    return !shouldWaitForAttPopup_ || adId == ConsentStatus::Granted || adId == ConsentStatus::Denied;
}

bool QXSDK::LocalFlag(std::string_view key) const { return GetLocalParameter(key) == "TRUE"; }

// Can be called repeatedly: the start steps have their own guards, so a new pass starts only what
// was not possible before. While analytics is Unknown, only the banner mechanism and Facebook can
// start. Once it is answered and the advertising identifier is ready, AppsFlyer starts, and the
// same pass can go on to the ads.
void QXSDK::CheckAndInitProviders() {
    const ConsentStatus analytics = StatusOf(ConsentType::Analytics);

    if (analytics != ConsentStatus::Unknown && !appsFlyer_.get() && CheckIfIdfaReady()) InitAppsFlyer();

    if (!platform::GameObject::Find(BannerMechanism::ObjectName)) InitBannerMechanism();

    // A denial passes here as well: it is applied like a grant, and remote configuration starts
    // either way. The mark keeps both to one time.
    if (!fConsent_ && analytics != ConsentStatus::Unknown) {
        ApplyFirebaseConsent(analytics == ConsentStatus::Granted);
        fConsent_ = true;
        StartCoroutine(InitRemoteConfig());
    }

    if (!adsInitialized_ && appsFlyer_.get() && CheckIfIdfaReady()) {
        if (LocalFlag("initialize_after_remote_config") && !FirebaseRemoteConfig::FirebaseConfigFetched()) {
            // An active subscription means that an earlier pass already waits. Success and failure
            // share one handler, so a failed fetch does not hold back the ads, and it drops both
            // subscriptions so that a later fetch does not start them again.
            if (!fetchWaitSuccess_.active()) {
                auto waitForFetchConfig = [this] {
                    fetchWaitSuccess_.Reset();
                    fetchWaitFail_.Reset();
                    StartCoroutine(WaitBeforeInitAdsProvider());
                };
                fetchWaitSuccess_ =
                    FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add(waitForFetchConfig);
                fetchWaitFail_ = FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent().Add(waitForFetchConfig);
            }
        } else {
            StartCoroutine(WaitBeforeInitAdsProvider());
        }
    }

    // The mark is set before Init because completion leads back into this method through
    // OnFbInitComplete. The callback holds a Ref instead of a plain pointer, since the kit may be
    // gone when it comes.
    if (!isFbInitStarted_ && !platform::SandboxFacebook::IsInitialized()) {
        isFbInitStarted_ = true;
        platform::Ref<QXSDK> self(this);
        platform::SandboxFacebook::Init(GetLocalParameter("Facebook_appId"), platform::SandboxFacebook::InitOptions{},
                                        [self] {
                                            if (QXSDK* kit = self.get()) kit->OnFbInitComplete();
                                        });
    }
    // The data-processing options are sent once, but the tracking choice goes out on each pass, so
    // a changed answer gets through; Unknown sends nothing.
    if (platform::SandboxFacebook::IsInitialized()) {
        if (!isFbCcpaSet_ && StatusOf(ConsentType::PrivacyPolicy) == ConsentStatus::Granted) {
            isFbCcpaSet_ = true;
            platform::SandboxFacebook::SetDataProcessingOptions({});
        }
        const ConsentStatus adId = StatusOf(ConsentType::AdvertisingIdentifier);
        if (adId == ConsentStatus::Granted) platform::SandboxFacebook::SetAdvertiserTrackingEnabled(true);
        if (adId == ConsentStatus::Denied) platform::SandboxFacebook::SetAdvertiserTrackingEnabled(false);
    }

    if (analyticsTracker_.get()) analyticsTracker_->TrackNoTablet();
}

void QXSDK::InitBannerMechanism() {
    BannerMechanism& banner = AddChild<BannerMechanism>(gameObject(), BannerMechanism::ObjectName);
    bannerMechanismShown_ = banner.BannerShown.Add([] { Static().BannerDisplayEvent.Invoke(); });
}

void QXSDK::OnFbInitComplete() {
    Static().FbInitComplete.Invoke();
    CheckAndInitProviders();
}

void QXSDK::InitAppsFlyer() {
    AppsFlyerProvider& provider = AddChild<AppsFlyerProvider>(gameObject(), AppsFlyerProvider::ObjectName);
    appsFlyer_ = &provider;
    provider.hasGdprConsent = StatusOf(ConsentType::Analytics) == ConsentStatus::Granted;
    provider.Initialize(GetLocalParameter("AppsFlyer_appId"), GetLocalParameter("AppsFlyer_devKey"));
}

void QXSDK::ApplyFirebaseConsent(bool granted) {
    platform::SandboxFirebase::SetAnalyticsConsent(granted);
    platform::GameAnalytics::SetConsent(granted);
    SetCrashlyticsCollectionEnabled(granted);
}

platform::Routine QXSDK::InitRemoteConfig() {
    // A value of "3" waits three seconds; a missing, unreadable, zero or negative one starts
    // remote configuration at once.
    if (configuration_ && configuration_->contains("delay_for_remote_config")) {
        std::optional<float> delay = ParseFloat(GetLocalParameter("delay_for_remote_config"));
        if (delay && *delay > 0) co_await platform::WaitForSecondsRealtime{*delay};
    }
    StartRemoteConfig();
}

// Fetching begins only after initialisation has succeeded. That handler removes itself, makes the
// first fetch and arranges another on each return from the background, so a long-running game can
// get newer values.
void QXSDK::StartRemoteConfig() {
    if (FirebaseRemoteConfig::FirebaseConfigInitialized()) return;
    AddChild<FirebaseRemoteConfig>(gameObject(), FirebaseRemoteConfig::ObjectName);
    FirebaseRemoteConfig::Initialize();
    remoteInitialized_ = FirebaseRemoteConfig::FirebaseRemoteConfigInitializedSuccessfulEvent().Add([this] {
        remoteInitialized_.Reset();
        FirebaseRemoteConfig::FetchFirebaseRemoteConfig();
        backFromBackgroundFetch_ =
            BackFromBackgroundEvent().Add([] { FirebaseRemoteConfig::FetchFirebaseRemoteConfig(); });
    });
}

// Returns a time and, through applies, whether to use it. The "deeplink_wait_time" key wins by
// being present, not by being readable: with "abc" there and "5" under the other key, the default
// is used, not 5.
float QXSDK::ShouldWaitBeforeIS(bool& applies) const {
    float wait = DefaultDeeplinkWaitSeconds;
    applies = isFirstSession_ && LocalFlag("wait_for_deeplink");
    if (!applies) return wait;
    const bool hasNew = configuration_ && configuration_->contains("deeplink_wait_time");
    const bool hasOld = configuration_ && configuration_->contains("deepling_wait_time");
    if (hasNew || hasOld) {
        std::optional<float> parsed =
            ParseFloat(GetLocalParameter(hasNew ? "deeplink_wait_time" : "deepling_wait_time"));
        wait = parsed ? *parsed : DefaultDeeplinkWaitSeconds;
    }
    return wait;
}

// The mark is set before the first wait, so passes of CheckAndInitProviders made meanwhile do not
// start a second run. The timed wait belongs to the first session only; the wait for conversion
// data that follows can happen in any session.
platform::Routine QXSDK::WaitBeforeInitAdsProvider() {
    adsInitialized_ = true;
    co_await platform::WaitForEndOfFrame{};
    bool applies = false;
    const float wait = ShouldWaitBeforeIS(applies);
    if (applies && wait > 0) co_await platform::WaitForSecondsRealtime{wait};
    if (LocalFlag("wait_for_deeplink") && appsFlyer_.get() && !appsFlyer_->HasConversionData()) {
        conversionWait_ = appsFlyer_->ReceivedConversionData().Add([this] { InitAds(); });
        co_return;
    }
    InitAds();
}

// The completion mark sits in the shared state and is set before a provider is created. It tells
// that the start was made, not that there are ads, and stays true when the factory returns
// nothing.
void QXSDK::InitAds() {
    conversionWait_.Reset();
    if (!ConsentService()) return;
    State& s = Static();
    if (s.initializationComplete) return;
    s.initializationComplete = true;
    s.InitializationStartEvent.Invoke();

    const bool manualCaching = LocalFlag("manual_interstitial_caching");
    adsProvider_ = AdsProviderFactory::Create(AndroidUtils::GetCurrentStorefront(), gameObject());
    if (!adsProvider_) {
        platform::Debug::LogWarning("QXSDK: this build has no ads provider; advertisements stay off");
        return;
    }
    // Consent and the banner listener are in place before Initialize, so they already hold for
    // what the provider does while starting. The caching flag is turned round for that call:
    // "TRUE" passes false.
    adsProvider_->SetConsent(StatusOf(ConsentType::PrivacyPolicy) == ConsentStatus::Granted);
    SetProviderAdEvents();
    if (appsFlyer_.get()) appsFlyer_->SetAdditionalData({{"mediation", providerTag}});
    adsProvider_->Initialize(!manualCaching);
    if (BannerMechanism* banner = BannerMechanism::Instance()) banner->SetAdsProvider(adsProvider_);
    if (InterstitialMechanism* interstitial = interstitialMechanism_.get()) interstitial->SetAdsProvider(adsProvider_);
    if (RewardedMechanism* rewarded = rewardedMechanism_.get()) rewarded->SetAdsProvider(adsProvider_);
}

// The handlers ask for the tracker when an event arrives, because StartUp calls this before it
// creates the tracker; a pointer taken here would stay null. The state can be captured by
// reference since it belongs to the engine context, not to the kit.
void QXSDK::SetAdEvents() {
    State& s = Static();
    auto track = [this] { return analyticsTracker_.get(); };
    if (InterstitialMechanism* interstitial = interstitialMechanism_.get()) {
        adEvents_ += interstitial->InterstitialCloseEvent.Add([&s] { s.InterstitialCloseEvent.Invoke(); });
        adEvents_ += interstitial->InterstitialDisplayEvent.Add([&s, track](const std::string& placement) {
            if (AnalyticsTracker* tracker = track()) tracker->TrackDisplay(AdType::interstitial, placement);
            s.InterstitialDisplayEvent.Invoke();
        });
        adEvents_ += interstitial->InterstitialClickEvent.Add([&s] { s.InterstitialClickEvent.Invoke(); });
        adEvents_ += interstitial->InterstitialFailEvent.Add([&s] { s.InterstitialFailEvent.Invoke(); });
    }
    if (RewardedMechanism* rewarded = rewardedMechanism_.get()) {
        adEvents_ += rewarded->VideoCachedSuccessfulEvent.Add([track] {
            if (AnalyticsTracker* tracker = track()) tracker->TrackFill(AdType::rewarded);
        });
        adEvents_ += rewarded->VideoCanceledEvent.Add([&s, track] {
            s.VideoCancelEvent.Invoke();
            if (AnalyticsTracker* tracker = track()) tracker->TrackFill(AdType::rewarded);
        });
        adEvents_ += rewarded->VideoClickEvent.Add([&s] { s.VideoClickEvent.Invoke(); });
        adEvents_ += rewarded->VideoSuccessEvent.Add([&s] { s.VideoSuccessEvent.Invoke(); });
        adEvents_ += rewarded->VideoFailEvent.Add([&s, track](const std::string& placement) {
            if (AnalyticsTracker* tracker = track()) tracker->TrackAdFail(AdType::rewarded, placement);
            s.VideoFailEvent.Invoke();
        });
        adEvents_ += rewarded->VideoDisplayEvent.Add([&s, track](const std::string& placement) {
            if (AnalyticsTracker* tracker = track()) tracker->TrackDisplay(AdType::rewarded, placement);
            s.VideoDisplayEvent.Invoke();
        });
    }
}

// BannerDisplayEvent has two sources, the banner mechanism's own event and this one from the
// provider; of the two handlers, only this one also reports to the tracker.
void QXSDK::SetProviderAdEvents() {
    providerBannerShown_ = adsProvider_->BannerShowEvent().Add([this] {
        if (analyticsTracker_.get()) analyticsTracker_->TrackDisplay(AdType::banner, "");
        Static().BannerDisplayEvent.Invoke();
    });
}

TesterGUI& QXSDK::CreateTesterGUI() {
    if (!testerGui_.get()) testerGui_ = &AddChild<TesterGUI>(gameObject(), TesterGUI::ObjectName);
    return *testerGui_;
}

void QXSDK::InitTesterGUI() {
    // A tester who asked for the overlay when starting the program has it at once, open.
    if (TesterGUI::requestedAtStart()) CreateTesterGUI().Open();
    // Only the first fetch result counts, as either outcome removes both listeners. The switch is
    // read through GetParameter, so the local configuration can turn the overlay on when the
    // remote value is empty.
    auto handler = [this](bool succeeded) {
        testerGuiSuccess_.Reset();
        testerGuiFail_.Reset();
        if (succeeded && GetParameter("TESTER_GUI_ON") == "TRUE") CreateTesterGUI();
    };
    testerGuiSuccess_ =
        FirebaseRemoteConfig::FirebaseRemoteConfigFetchedSuccessfulEvent().Add([handler] { handler(true); });
    testerGuiFail_ = FirebaseRemoteConfig::FirebaseRemoteConfigFetchedFailEvent().Add([handler] { handler(false); });
}

// The event marks the change from paused to running: the calls true, false raise it once, and a
// second false raises nothing. Remote configuration fetches again on it.
void QXSDK::OnApplicationPause(bool paused) {
    if (isPaused_ && !paused) Static().BackFromBackgroundEvent.Invoke();
    isPaused_ = paused;
}

void QXSDK::OnDestroy() {
    State& s = Static();
    s.wasDestroyed = true;
    s.instance = nullptr;
}

// A missing key, an empty value and an absent configuration all give empty text; code that must
// tell a missing key apart asks the configuration with contains. Unlike calls that go through
// Instance, this does not start the kit.
std::string QXSDK::GetLocalParameter(std::string_view key) {
    State& s = Static();
    if (s.wasDestroyed) return {};
    QXSDK* kit = s.instance.get();
    if (!kit || !kit->configuration_) return {};
    auto it = kit->configuration_->find(key);
    return it == kit->configuration_->end() ? std::string() : it->second;
}

std::string QXSDK::GetRemoteParameter(std::string_view key) {
    if (Static().wasDestroyed) return {};
    return FirebaseRemoteConfig::GetValueForKey(key);
}

// The remote value wins unless it is empty: remote "FALSE" beats local "TRUE", but with no remote
// value the local "TRUE" holds. A remote entry therefore cannot blank out a local one.
std::string QXSDK::GetParameter(std::string_view key) {
    std::string remote = GetRemoteParameter(key);
    return remote.empty() ? GetLocalParameter(key) : remote;
}

std::string QXSDK::GetAppId() { return GetLocalParameter("appId"); }

void QXSDK::SendEvent(std::string_view name) {
    if (Static().wasDestroyed) return;
    platform::SandboxFirebase::LogEvent(name);
}

void QXSDK::SendEvent(std::string_view name, const nlohmann::json& parameters) {
    if (Static().wasDestroyed) return;
    platform::SandboxFirebase::LogEvent(name, parameters);
}

void QXSDK::SetProperty(std::string_view name, std::string_view value) {
    if (Static().wasDestroyed) return;
    platform::SandboxFirebase::SetUserProperty(name, value);
}

void QXSDK::TrackNoRewardedVideo(const std::string& placement) {
    QXSDK* kit = Instance();
    if (kit && kit->analyticsTracker_.get()) kit->analyticsTracker_->TrackAdFail(AdType::rewarded, placement);
}

void QXSDK::CrashlyticsSetCustomKey(std::string_view key, std::string_view value) {
    if (ICrashReportService* crashes = CrashReports()) crashes->SetCustomKey(key, value);
}
void QXSDK::CrashlyticsSetCustomKey(std::string_view key, long long value) {
    CrashlyticsSetCustomKey(key, std::string_view(std::to_string(value)));
}
void QXSDK::CrashlyticsSetCustomKey(std::string_view key, double value) {
    CrashlyticsSetCustomKey(key, std::string_view(nlohmann::json(value).dump()));
}
void QXSDK::CrashlyticsSetCustomKey(std::string_view key, bool value) {
    // The explicit string_view is needed: a bare character pointer prefers the built-in conversion
    // to bool over the one to string_view, so without it this overload could choose itself again
    // and never end.
    CrashlyticsSetCustomKey(key, std::string_view(value ? "true" : "false"));
}

void QXSDK::CrashlyticsLogMessage(std::string_view message) {
    if (ICrashReportService* crashes = CrashReports()) crashes->LogMessage(message);
}

void QXSDK::CrashlyticsSetUserId(std::string_view id) {
    if (ICrashReportService* crashes = CrashReports()) crashes->SetUserId(id);
}

void QXSDK::CrashlyticsLogException(const std::exception& exception) {
    if (ICrashReportService* crashes = CrashReports()) crashes->LogException(exception.what());
}

void QXSDK::SetCrashlyticsCollectionEnabled(bool enabled) {
    if (ICrashReportService* crashes = CrashReports()) crashes->SetCrashlyticsCollectionEnabled(enabled);
}

bool QXSDK::IsInterstitialReady(const std::string& placement) {
    QXSDK* kit = Instance();
    InterstitialMechanism* interstitial = kit ? kit->interstitialMechanism_.get() : nullptr;
    return interstitial && interstitial->IsInterstitialReady(placement);
}

bool QXSDK::IsRewardedReady(const std::string& placement) {
    QXSDK* kit = Instance();
    RewardedMechanism* rewarded = kit ? kit->rewardedMechanism_.get() : nullptr;
    return rewarded && rewarded->IsRewardedReady(placement);
}

bool QXSDK::IsRewardedShowed() {
    QXSDK* kit = Instance();
    RewardedMechanism* rewarded = kit ? kit->rewardedMechanism_.get() : nullptr;
    return rewarded && rewarded->IsRewardedShowed();
}

// The banner is told only when an ad is ready, and before it is shown. The request goes on even
// with nothing ready, because the mechanism is what reports the failure to the game.
void QXSDK::ShowInterstitial(const std::string& placement) {
    QXSDK* kit = Instance();
    InterstitialMechanism* interstitial = kit ? kit->interstitialMechanism_.get() : nullptr;
    if (!interstitial) return;
    if (interstitial->IsInterstitialReady(placement))
        if (BannerMechanism* banner = BannerMechanism::Instance()) banner->FullscreenAdShowed();
    interstitial->ShowInterstitial(placement);
}

void QXSDK::ShowRewarded(const std::string& placement) {
    QXSDK* kit = Instance();
    RewardedMechanism* rewarded = kit ? kit->rewardedMechanism_.get() : nullptr;
    if (!rewarded) return;
    if (rewarded->IsRewardedReady(placement))
        if (BannerMechanism* banner = BannerMechanism::Instance()) banner->FullscreenAdShowed();
    rewarded->ShowRewarded(placement);
}

void QXSDK::ShowBanner() {
    // Instance is called for its effect too: starting the kit creates the banner mechanism that is
    // looked up next.
    if (!Instance()) return;
    if (BannerMechanism* banner = BannerMechanism::Instance()) banner->ShowBanner();
}

void QXSDK::HideBanner() {
    if (!Instance()) return;
    if (BannerMechanism* banner = BannerMechanism::Instance()) banner->HideBanner(true);
}

// Asks the provider directly, not the interstitial mechanism. Until InitAds has created a provider
// the call is dropped, not remembered.
void QXSDK::StartCachingInterstitial() {
    QXSDK* kit = Instance();
    if (kit && kit->adsProvider_) kit->adsProvider_->StartCachingInterstitial();
}

// Asks at most once per kit. An unset parameter lets the popup through; only "FALSE", in any
// letter case, holds it back, and then the mark stays clear so that a later call can try again.
void QXSDK::SetReviewMode(bool reviewMode) {
    QXSDK* kit = Instance();
    if (!kit || !reviewMode || kit->reviewPopupShowed_) return;
    if (Upper(GetParameter("QXSDK_SHOW_IDFA_POPUP")) == "FALSE") return;
    kit->reviewPopupShowed_ = true;
    kit->ShowIdfaPopupInReview();
}

void QXSDK::ShowIdfaPopupInReview() {
    auto* consent = ConsentService();
    if (!consent || consent->GetConsentStatus(ConsentType::AdvertisingIdentifier) == ConsentStatus::Denied) return;
    try {
        // The answer lands in the consent service, which announces it; nothing more to do with it here.
        consent->AskForConsentAsync(ConsentType::AdvertisingIdentifier);
    } catch (const std::exception& e) {
        platform::Debug::LogError(std::string("Error while showing popup: ") + e.what());
    }
}

// Asks for both consents in one request. Without a service the caller gets an already finished
// task with a default result, so it can wait for the answer in the same way.
platform::Task<Tessaril::Privacy::ConsentViewResult> QXSDK::ShowConsent() {
    auto* consent = Static().wasDestroyed ? nullptr : ConsentService();
    if (!consent) return platform::Task<Tessaril::Privacy::ConsentViewResult>::FromResult({});
    return consent->AskForConsentAsync(ConsentType::PrivacyPolicy | ConsentType::Analytics);
}

std::string QXSDK::GetDeviceRegion() {
    if (Static().wasDestroyed) return {};
    return DeviceRegionMechanism::GetDeviceLocalization();
}

void QXSDK::ShowWifiSettings() {
    if (Static().wasDestroyed) return;
    platform::SandboxDevice::StartSettingsActivity(WifiSettingsAction);
}

}  // namespace Halvane::HyperCasual
