/*
 * Builds one ad as an object tree and carries it from loading to closing. Create attaches a video
 * player, builds the canvas with its view switched off, subscribes to the player and starts it;
 * the first decoded frame sets shown_, switches the view on and calls the shown handler. From then
 * on Update adds up the watched time, keeps the banner height and the countdown current, and in
 * headless runs closes a full-screen ad by itself. Clicks and closes pass guards on shown_ and
 * closing_ before they reach the handlers. The overlay does not destroy itself: that is left to
 * the supplier of the handlers.
 */
#include "platform/sdk/WebViewAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/VideoPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextureImage.h"

namespace platform {

namespace {

constexpr Color kWebViewBackdrop{0.02f, 0.02f, 0.03f, 0.96f};
constexpr Color kWebViewStrip{0.05f, 0.05f, 0.05f, 1.0f};
constexpr Color kWebViewClose{0.1f, 0.1f, 0.1f, 0.85f};
constexpr Color kWebViewText{1, 1, 1, 1};
// Height over width of the banner strip: a canvas 1080 units wide gives a strip 168.75 units high.
constexpr float kBannerAspect = 50.0f / 320.0f;

// Makes the object fill its parent: the anchors sit on opposite corners, and a zero size delta
// adds nothing to the span between them.
RectTransform& Stretch(GameObject& object) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    return rect;
}

}  // namespace

// The order of steps matters: the player must exist before Build, which ties its texture to the
// picture, and both subscriptions must be in place before Play, so that neither the first frame
// nor an early error is missed. Any handler may be left empty, as each is tested before its call.
GameObject& WebViewAdOverlay::Create(WebViewPlugin::Kind kind, const std::string& contentPath, double imageSeconds,
                                     double headlessWatchSeconds, Handlers handlers) {
    GameObject& root = GameObject::Create(kind == WebViewPlugin::Kind::Banner ? kBannerName : kFullScreenName);
    KeepAcrossLoads(root);
    auto& overlay = root.AddComponent<WebViewAdOverlay>();
    overlay.kind_ = kind;
    overlay.handlers_ = std::move(handlers);
    overlay.imageSeconds_ = imageSeconds;
    overlay.headlessWatch_ = headlessWatchSeconds;
    auto& player = root.AddComponent<VideoPlayer>();
    overlay.player_ = &player;
    player.url = contentPath;
    player.stillSeconds = imageSeconds;
    // A banner and an interstitial keep playing their creative; a rewarded ad plays it once, then holds it.
    player.isLooping = kind != WebViewPlugin::Kind::Rewarded;
    overlay.Build();
    WebViewAdOverlay* self = &overlay;
    overlay.subscriptions_ += player.prepareCompleted.Add([self] {
        // From here on a player error no longer fails the ad. visible_ may already be false, when
        // the banner was hidden while loading, and then the view stays off.
        self->shown_ = true;
        if (GameObject* view = self->view_.get()) view->SetActive(self->visible_);
        self->Layout();
        if (self->handlers_.shown) self->handlers_.shown();
    });
    overlay.subscriptions_ += player.errorReceived.Add([self](const std::string& error) {
        if (self->shown_) {
            // Broken later in the file: keep the last good frame up rather than tear the ad down mid-view.
            return;
        }
        if (self->handlers_.failed) self->handlers_.failed(error);
    });
    player.Play();
    return root;
}

// Close button and countdown hang under View beside the creative, so switching View hides the
// whole ad while the root, with the player and this component, stays active.
void WebViewAdOverlay::Build() {
    GameObject& root = gameObject();
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetSortingOrder(kind_ == WebViewPlugin::Kind::Banner ? kBannerSortingOrder : kFullScreenSortingOrder);

    GameObject& view = GameObject::Create("View", &root.transform());
    view_ = &view;
    Stretch(view);
    const bool banner = kind_ == WebViewPlugin::Kind::Banner;
    if (!banner) {
        // The backdrop takes every press, so the game below is not played through the ad.
        view.AddComponent<Image>().SetColor(kWebViewBackdrop);
    }
    GameObject& strip = GameObject::Create(banner ? "Strip" : "Frame", &view.transform());
    strip_ = &strip;
    auto& stripRect = Stretch(strip);
    if (banner) {
        // Brings the top anchors down to the bottom edge: the width still follows the parent, but
        // the height now comes from the size delta alone and stays zero until Layout sets it. The
        // bottom pivot makes the strip grow upwards.
        stripRect.SetAnchorMax({1, 0});
        stripRect.SetPivot({0.5f, 0});
        strip.AddComponent<Image>().SetColor(kWebViewStrip);
    }
    GameObject& creative = GameObject::Create("Creative", &strip.transform());
    Stretch(creative);
    auto& picture = creative.AddComponent<TextureImage>();
    // Player and picture must hold the same texture object, or decoded frames would go to a
    // texture that is not drawn.
    picture.SetTexture(player_->targetTexture() ? player_->targetTexture() : std::make_shared<DynamicTexture>());
    player_->SetTargetTexture(picture.texture());
    picture.SetPreserveAspect(true);
    WebViewAdOverlay* self = this;
    subscriptions_ += creative.AddComponent<Button>().onClick.Add([self] { self->Click(); });

    if (!banner) {
        GameObject& close = GameObject::Create("CloseButton", &view.transform());
        auto& closeRect = close.AddComponent<RectTransform>();
        closeRect.SetAnchorMin({1, 1});
        closeRect.SetAnchorMax({1, 1});
        closeRect.SetSizeDelta({140, 140});
        closeRect.SetAnchoredPosition({-100, -100});
        close.AddComponent<Image>().SetColor(kWebViewClose);
        subscriptions_ += close.AddComponent<Button>().onClick.Add([self] { self->Close(); });
        GameObject& cross = GameObject::Create("Label", &close.transform());
        Stretch(cross);
        auto& x = cross.AddComponent<Text>();
        x.SetText("X");
        x.SetFontSize(72);
        x.SetColor(kWebViewText);
        x.SetAlignment(TextAnchor::MiddleCenter);
        x.SetRaycastTarget(false);
    }
    if (kind_ == WebViewPlugin::Kind::Rewarded) {
        GameObject& countdown = GameObject::Create("Countdown", &view.transform());
        auto& rect = countdown.AddComponent<RectTransform>();
        rect.SetAnchorMin({0.5f, 0});
        rect.SetAnchorMax({0.5f, 0});
        rect.SetSizeDelta({900, 120});
        rect.SetAnchoredPosition({0, 160});
        auto& text = countdown.AddComponent<Text>();
        text.SetFontSize(48);
        text.SetColor(kWebViewText);
        text.SetAlignment(TextAnchor::MiddleCenter);
        // The text lies over the creative; as a raycast target it would take presses meant for the
        // button below.
        text.SetRaycastTarget(false);
        countdown_ = &text;
    }
    view.SetActive(false);  // nothing shows before the first frame
}

// Runs at the first frame and again in Update, so the strip follows a change of canvas width.
// Differences up to half a unit are ignored: going from 1080 to 1082 wide changes the height by
// 0.31 and is skipped, going to 1090 changes it by 1.56 and is applied.
void WebViewAdOverlay::Layout() {
    if (kind_ != WebViewPlugin::Kind::Banner) return;
    auto* canvas = gameObject().GetComponent<Canvas>();
    GameObject* strip = strip_.get();
    if (!canvas || !strip) return;
    auto* rect = strip->GetComponent<RectTransform>();
    const float height = canvas->size().x * kBannerAspect;
    if (rect && std::fabs(rect->sizeDelta().y - height) > 0.5f) rect->SetSizeDelta({0, height});
}

// Falls back to the configured picture time when the player is gone, the creative is a still, or
// no length is known. The countdown, the headless close and the reward decision all rest on this
// value, so they agree on when the ad is over.
double WebViewAdOverlay::duration() const {
    const VideoPlayer* player = player_.get();
    if (!player || player->isStill() || player->length() <= 0) return imageSeconds_;
    return player->length();
}

// Before the first frame this just stores the wish, which the prepareCompleted handler applies;
// switching the view on earlier would show an empty ad.
void WebViewAdOverlay::SetVisible(bool visible) {
    visible_ = visible;
    if (GameObject* view = view_.get(); view && shown_) view->SetActive(visible);
}

void WebViewAdOverlay::Click() {
    if (shown_ && visible_ && !closing_ && handlers_.clicked) handlers_.clicked();
}

// closing_ is set before the handler runs and is not set back, so a second press or a later Update
// cannot report the same close twice.
void WebViewAdOverlay::Close() {
    if (!shown_ || closing_) return;
    closing_ = true;
    if (handlers_.closed) handlers_.closed();
}

void WebViewAdOverlay::Update() {
    if (!shown_ || closing_) return;
    elapsed_ += Time::unscaledDeltaTime();
    Layout();
    if (Text* text = countdown_.get()) {
        // Rounds up, so the reward text appears when no time is left: with 5 s to play and 4.2 s
        // left it reads 5, and at 0.1 s left it still reads 1.
        const int seconds = static_cast<int>(std::ceil(std::max(0.0, duration() - elapsed_)));
        countdownText_ = seconds > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward granted: close the ad";
        text->SetText(countdownText_);
    }
    // A setting of -2 or below turns the automatic close off; Present passes -10 for that.
    if (kind_ != WebViewPlugin::Kind::Banner && headlessWatch_ > -2 && EngineContext::Current().options().headless) {
        // Any other negative setting means the whole creative plus half a second: a 15 s video
        // closes at 15.5 s. A setting of 3 closes it at 3 s, before a rewarded ad of that length
        // has earned its reward.
        const double watch = headlessWatch_ < 0 ? duration() + 0.5 : headlessWatch_;
        if (elapsed_ >= watch) Close();
    }
}

}  // namespace platform
