#pragma once
// The kit's adapter over an ad-mediation SDK, as the start-up and the ad mechanisms use it: it keeps one
// interstitial and one rewarded video ready, shows them by placement, shows and hides the banner and passes the
// player's consent on. Its events are raised on the main thread.
#include <string>

#include "platform/core/Event.h"

// Every event of an ads provider, as X(name, argument types...), for declaring and implementing them from one list.
#define ADS_PROVIDER_EVENTS(X)               \
    X(AdFailEvent)                           \
    X(EndOfAdEvent)                          \
    X(InterstitialCachedSuccessfulEvent)     \
    X(InterstitialCachedFailEvent)           \
    X(InterstitialDisplayEvent, std::string) \
    X(InterstitialClickedEvent)              \
    X(GetInterstitialRequestEvent)           \
    X(VideoCachedSuccessfulEvent)            \
    X(VideoCachedFailEvent)                  \
    X(VideoDisplayEvent, std::string)        \
    X(VideoSuccessEvent)                     \
    X(VideoFailEvent, std::string)           \
    X(VideoCaneceledEvent)                   \
    X(VideoClickEvent)                       \
    X(GetVideoRequestEvent)                  \
    X(BannerShowEvent)                       \
    X(BannerHideEvent)                       \
    X(BannerIsNotShownEvent)                 \
    X(ClickOnBannerEvent, std::string)

namespace Halvane::HyperCasual {

class IAdsProvider {
public:
    virtual ~IAdsProvider() = default;

#define ADS_PROVIDER_DECLARE_EVENT(name, ...) virtual platform::Event<__VA_ARGS__>& name() = 0;
    ADS_PROVIDER_EVENTS(ADS_PROVIDER_DECLARE_EVENT)
#undef ADS_PROVIDER_DECLARE_EVENT

    virtual void Initialize(bool autoInterstitialCaching) = 0;
    virtual void SetConsent(bool hasConsent) = 0;
    virtual void StartCachingInterstitial() = 0;
    virtual bool IsInterstitialReady(const std::string& placement) = 0;
    virtual void ShowAdWithLocation(const std::string& placement) = 0;
    virtual bool IsVideoAvailable(const std::string& placement) = 0;
    virtual bool IsVideoShowed() = 0;
    virtual void ShowVideo(const std::string& placement) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

}  // namespace Halvane::HyperCasual
