#pragma once
// Sandbox stand-in for the publisher's native web-view ad plug-in (its classes WebViewBanner, WebViewInterstitial
// and WebViewRewarded are the facades over this one per engine context).
// Implements: an ad is a local HTML host page and the "displayContent" JSON text {"$asset_path_0$": local path};
// the page must be readable and carry the "$asset_path_0$" placeholder, the content a picture or video that the
// engine's video player can play (within its size and length limits). Nothing is drawn until the creative's first
// frame is decoded: then the ad appears and "shown" is reported; a creative that cannot be played is reported as
// failed to show and never drawn. A banner is a strip of 320 x 50 scaled to the screen's width at the bottom of
// the screen; an interstitial or rewarded ad covers the screen with the creative (pressing it is a click) and a
// close control (top right); a rewarded ad counts down the creative's duration and grants the reward only when
// it is closed after that. Events go back after a short real-time delay, on the main thread: banners and
// interstitials as messages to the receiver objects "core_CrossPromo_banners" (OnBannerShown,
// OnBannerFailedToShow, OnBannerClicked, OnBannerHidden, OnBannerOverriden, OnBannerUnloaded) and
// "core_CrossPromo_Interstitials" (OnAdShown, OnAdFailedToShow, OnAdClicked, OnAdHidden), the ad id as argument;
// rewarded ads to their listener by event number. Showing a banner while another is up overrides that one; a
// full-screen ad while another is up fails to show. Headless, a viewer closes a full-screen ad once it has
// played for "headlessWatchSeconds" (its duration when negative). Every call is recorded in the analytics log
// (sink "webview").
// Settings ("webview" in sandbox.json): "eventDelaySeconds" (0.05), "imageSeconds" (how long a still picture
// counts as played, 5), "headlessWatchSeconds" (-1), "closeHeadless" (true).
// Does not: run scripts or lay out HTML (the page is only checked), play sound, show two banners at once.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/sdk/WebViewAdEventListner.h"

namespace platform {

class GameObject;

class WebViewPlugin {
public:
    static constexpr const char* kSink = "webview";
    static constexpr const char* kSection = "webview";
    static constexpr const char* kBannerReceiver = "core_CrossPromo_banners";
    static constexpr const char* kInterstitialReceiver = "core_CrossPromo_Interstitials";
    static constexpr const char* kPlaceholder = "$asset_path_0$";

    enum class Kind { Banner, Interstitial, Rewarded };

    static void ShowBanner(std::string_view bannerId, std::string_view htmlContentPath,
                           std::string_view displayContent);
    static void HideBanner();
    static void UnloadBanner();
    static void ShowInterstitial(std::string_view id, std::string_view localHostAssetUrl,
                                 std::string_view displayContent);
    static void ShowRewarded(std::string_view id, std::string_view localHostAssetUrl, std::string_view displayContent,
                             std::shared_ptr<WebViewAdEventListner> listener);

    // What the player does (the overlay's buttons; tests press those through the event system).
    static void ClickFullScreen();
    static void CloseFullScreen();
    static void ClickBanner();

    // What is on screen: the ad's object (empty when none is up or it is still preparing).
    static Ref<GameObject> FullScreenView();
    static Ref<GameObject> BannerView();
    static std::string FullScreenId();
    static std::string BannerId();

    // The local content file that a host page and display content name; empty with `error` set when the page is
    // unreadable or lacks the placeholder, or the content is not named or missing.
    static std::string ResolveContent(std::string_view hostPath, std::string_view displayContent, std::string& error);
    // The message a receiver object gets for an event (empty for events it does not take).
    static const char* MessageFor(Kind kind, WebViewAdEvent event);
};

}  // namespace platform
