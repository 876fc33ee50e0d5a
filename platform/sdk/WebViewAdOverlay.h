#pragma once
// The web-view plug-in's ad as the player sees it (see WebViewPlugin): the creative played into a texture by the
// engine's video player, drawn only once its first frame is decoded; a banner strip at the bottom of the screen
// (320 x 50 scaled to the screen's width) or a full-screen ad with a close control, and for a rewarded ad the
// countdown to the reward. Pressing the creative is a click.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/sdk/WebViewPlugin.h"

namespace platform {

class Text;
class VideoPlayer;

class WebViewAdOverlay : public Behaviour {
public:
    static constexpr const char* kFullScreenName = "CrossPromoAd";
    static constexpr const char* kBannerName = "CrossPromoBanner";
    static constexpr int kFullScreenSortingOrder = 32090;  // over the game and its popups, under the mediation ad
    static constexpr int kBannerSortingOrder = 31000;

    struct Handlers {
        std::function<void()> shown;
        std::function<void(const std::string&)> failed;
        std::function<void()> clicked;
        std::function<void()> closed;
    };

    static GameObject& Create(WebViewPlugin::Kind kind, const std::string& contentPath, double imageSeconds,
                              double headlessWatchSeconds, Handlers handlers);

    bool isShown() const { return shown_; }
    // Real seconds the creative has been on screen.
    double elapsed() const { return elapsed_; }
    // How long the creative plays (a still picture: the configured time).
    double duration() const;
    const std::string& countdownText() const { return countdownText_; }
    // Hides or shows a banner without ending it.
    void SetVisible(bool visible);

    void Click();
    void Close();

protected:
    void Update() override;

private:
    void Build();
    void Layout();

    WebViewPlugin::Kind kind_ = WebViewPlugin::Kind::Interstitial;
    Handlers handlers_;
    double imageSeconds_ = 5;
    double headlessWatch_ = -1;
    bool shown_ = false;
    bool visible_ = true;
    bool closing_ = false;
    double elapsed_ = 0;
    std::string countdownText_;
    Ref<GameObject> view_;
    Ref<GameObject> strip_;
    Ref<VideoPlayer> player_;
    Ref<Text> countdown_;
    SubscriptionSet subscriptions_;
};

}  // namespace platform
