#pragma once
// What the publisher's web-view plug-in reports about an ad, by number, and the listener that a rewarded ad is
// shown with (the plug-in calls it on the main thread).
#include <string>

namespace platform {

enum class WebViewAdEvent {
    Shown = 0,         // data "true"
    FailedToShow = 1,  // data: why
    Clicked = 2,
    Hidden = 3,     // rewarded: data "true" when the reward is due, else "false"
    Overriden = 4,  // banners: another banner replaced this one
    Unloaded = 5,   // banners: gone for good
};

class WebViewAdEventListner {
public:
    virtual ~WebViewAdEventListner() = default;
    virtual void OnAdEventReceived(const std::string& adId, int eventId, const std::string& data) = 0;
};

}  // namespace platform
