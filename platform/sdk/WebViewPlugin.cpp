/*
 * Plays web-view ads inside the engine and reports what became of them. The Show calls record
 * themselves and go to Present, which deals with an ad already in place, resolves the creative
 * file and creates an overlay whose handlers lead back to Deliver. Deliver waits on a timer, then
 * sends a rewarded ad's event to its listener and other events to a named game object. The engine
 * context holds one slot for a banner and one that interstitials and rewarded ads share. A slot
 * counts as taken while its object reference is live, and its generation number tells a late
 * handler whether the slot still holds its ad.
 */
#include "platform/sdk/WebViewPlugin.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/AnalyticsRecorder.h"
#include "platform/sdk/SandboxSettings.h"
#include "platform/sdk/SandboxTimer.h"
#include "platform/sdk/WebViewAdOverlay.h"

namespace platform {

namespace {

// 1,048,576 bytes; a page of exactly this size still passes, as the check is for more than the
// limit.
constexpr std::uintmax_t kMaxHostPageBytes = 1u << 20;

// One slot. Whether it is in use is decided by `object`, not by `id`, so an ad whose object was
// destroyed elsewhere frees its slot without further steps.
struct WebViewAd {
    std::string id;
    WebViewPlugin::Kind kind = WebViewPlugin::Kind::Banner;
    std::shared_ptr<WebViewAdEventListner> listener;
    Ref<GameObject> object;
    uint64_t generation = 0;  // events of an ad that was replaced meanwhile are still delivered, by id
};

// The counter is raised before use, so live ads are numbered from 1 and the 0 of an empty slot
// matches no ad's handlers.
struct WebViewState {
    WebViewAd banner;
    WebViewAd fullScreen;
    uint64_t generation = 0;
};

WebViewState& State() { return EngineContext::Current().Get<WebViewState>(); }

void Record(std::string_view name, const nlohmann::json& params) {
    EngineContext::Current().Get<AnalyticsRecorder>().Record(WebViewPlugin::kSink, name, params);
}

nlohmann::json Settings() { return SandboxSettings::Section(WebViewPlugin::kSection); }

const char* KindName(WebViewPlugin::Kind kind) {
    switch (kind) {
        case WebViewPlugin::Kind::Banner:
            return "banner";
        case WebViewPlugin::Kind::Interstitial:
            return "interstitial";
        case WebViewPlugin::Kind::Rewarded:
            return "rewarded";
    }
    return "?";
}

// Sends one event back after the plug-in's delay, as the native side answers asynchronously.
void Deliver(WebViewPlugin::Kind kind, std::string id, WebViewAdEvent event, std::string data,
             std::shared_ptr<WebViewAdEventListner> listener) {
    // Read anew for each event, so a changed setting applies from the next event on.
    const double delay = SandboxSettings::Number(Settings(), "eventDelaySeconds", 0.05);
    // Captures everything by value: by the time the timer fires the slot may be cleared or hold
    // another ad. The shared pointer also keeps the listener alive until then.
    SandboxTimer::After(delay, [kind, id = std::move(id), event, data = std::move(data), listener]() {
        // Recorded ahead of the dispatch, so an event shows up in the record even when nobody
        // receives it.
        Record("event", {{"kind", KindName(kind)}, {"id", id}, {"event", static_cast<int>(event)}, {"data", data}});
        if (kind == WebViewPlugin::Kind::Rewarded) {
            if (listener) listener->OnAdEventReceived(id, static_cast<int>(event), data);
            return;
        }
        const char* receiver =
            kind == WebViewPlugin::Kind::Banner ? WebViewPlugin::kBannerReceiver : WebViewPlugin::kInterstitialReceiver;
        // Null means this kind has no message for the event; it has been recorded, but nothing is
        // sent.
        const char* message = WebViewPlugin::MessageFor(kind, event);
        if (!message) return;
        GameObject* target = GameObject::Find(receiver);
        if (!target)
            Debug::LogWarning(std::string("SendMessage: object ") + receiver + " not found!");
        else if (!target->SendMessage(message, id))
            Debug::LogWarning(std::string("SendMessage: ") + message + " has no receiver on " + receiver);
    });
}

// Destroys the object first, as the reset drops the reference to it. The reset also puts the
// generation back to 0, which makes the removed ad's remaining handlers see that the slot is no
// longer theirs.
void Remove(WebViewAd& ad) {
    if (GameObject* object = ad.object.get()) Destroy(object);
    ad = WebViewAd{};
}

// Null for an empty slot or a destroyed object, so callers need this one test.
WebViewAdOverlay* OverlayOf(const WebViewAd& ad) {
    GameObject* object = ad.object.get();
    return object ? object->GetComponent<WebViewAdOverlay>() : nullptr;
}

// Puts an ad on screen once its creative plays; reports a creative that cannot be shown.
void Present(WebViewPlugin::Kind kind, std::string_view id, std::string_view hostPath, std::string_view displayContent,
             std::shared_ptr<WebViewAdEventListner> listener) {
    WebViewState& state = State();
    WebViewAd& slot = kind == WebViewPlugin::Kind::Banner ? state.banner : state.fullScreen;
    const std::string adId(id);
    // A second full-screen ad is refused and the first goes on, whereas a new banner takes the
    // place of the old one below.
    if (kind != WebViewPlugin::Kind::Banner && slot.object.get()) {
        Debug::LogWarning("[webview] A full-screen ad is already shown; " + adId + " is not shown.");
        Deliver(kind, adId, WebViewAdEvent::FailedToShow, "another ad is shown", listener);
        return;
    }
    if (kind == WebViewPlugin::Kind::Banner && slot.object.get()) {
        if (slot.id == adId) {
            // The same banner again: it shows where it was hidden.
            if (WebViewAdOverlay* overlay = OverlayOf(slot)) {
                // The existing overlay is reused, so the host page and display content passed with
                // this call are not looked at.
                overlay->SetVisible(true);
                // If the first frame is still to come, the overlay's own shown handler will report
                // it; sending the event here as well would report it twice.
                if (overlay->isShown()) Deliver(kind, adId, WebViewAdEvent::Shown, "true", nullptr);
            }
            return;
        }
        // Must come before Remove, which clears slot.id. The old banner goes before the new
        // content is checked, so a failure below leaves no banner up.
        Deliver(kind, slot.id, WebViewAdEvent::Overriden, "", nullptr);
        Remove(slot);
    }
    std::string error;
    const std::string content = WebViewPlugin::ResolveContent(hostPath, displayContent, error);
    if (content.empty()) {
        Debug::LogWarning("[webview] Cannot show " + std::string(KindName(kind)) + " " + adId + ": " + error);
        Deliver(kind, adId, WebViewAdEvent::FailedToShow, error, listener);
        return;
    }
    const nlohmann::json settings = Settings();
    // At least half a second, so a setting of 0 or 0.1 gives 0.5 and a still picture has a real
    // length.
    const double imageSeconds = std::max(0.5, SandboxSettings::Number(settings, "imageSeconds", 5));
    const double watch = SandboxSettings::Flag(settings, "closeHeadless", true)
                             ? SandboxSettings::Number(settings, "headlessWatchSeconds", -1)
                             : -10;  // never
    // The handlers capture this number, and the slot receives it once the overlay exists. An id
    // would not do to tell ads apart, since the same id can be shown again.
    const uint64_t generation = ++state.generation;
    WebViewAdOverlay::Handlers handlers;
    handlers.shown = [kind, adId, listener] { Deliver(kind, adId, WebViewAdEvent::Shown, "true", listener); };
    handlers.failed = [kind, adId, listener, generation](const std::string& why) {
        Debug::LogWarning("[webview] Cannot play the creative of " + adId + ": " + why);
        WebViewState& s = State();
        WebViewAd& current = kind == WebViewPlugin::Kind::Banner ? s.banner : s.fullScreen;
        // Clears the slot only if it still holds this ad; without the test a late failure could
        // take down its successor. The failure itself is reported either way.
        if (current.generation == generation) Remove(current);
        Deliver(kind, adId, WebViewAdEvent::FailedToShow, why, listener);
    };
    handlers.clicked = [kind, adId, listener] {
        Record("click", {{"kind", KindName(kind)}, {"id", adId}});
        Deliver(kind, adId, WebViewAdEvent::Clicked, "", listener);
    };
    handlers.closed = [kind, adId, listener, generation] {
        WebViewState& s = State();
        WebViewAd& current = s.fullScreen;
        // The ad has already left the slot, so neither a close nor a reward is reported for it.
        if (current.generation != generation) return;
        std::string data;
        if (kind == WebViewPlugin::Kind::Rewarded) {
            WebViewAdOverlay* overlay = OverlayOf(current);
            // The reward is due once the watched time reaches the creative's length: for a 5 s
            // picture, closing at 4.9 s gives "false" and at 5 s "true". The small margin absorbs
            // rounding from adding up frame times. This has to be read before Remove, while the
            // overlay can still be found.
            data = overlay && overlay->elapsed() + 1e-6 >= overlay->duration() ? "true" : "false";
        }
        Record("close", {{"kind", KindName(kind)}, {"id", adId}, {"data", data}});
        Remove(current);
        Deliver(kind, adId, WebViewAdEvent::Hidden, data, listener);
    };
    // No handler may run before the slot is filled in below, because the failed and closed
    // handlers recognise their ad by the slot's generation.
    GameObject& object = WebViewAdOverlay::Create(kind, content, imageSeconds, watch, std::move(handlers));
    slot.id = adId;
    slot.kind = kind;
    slot.listener = std::move(listener);
    slot.object = &object;
    slot.generation = generation;
}

}  // namespace

// Banners have a message for all six events. The other kinds have none for Overriden and Unloaded
// and get null, which Deliver takes as nothing to send.
const char* WebViewPlugin::MessageFor(Kind kind, WebViewAdEvent event) {
    if (kind == Kind::Banner) {
        switch (event) {
            case WebViewAdEvent::Shown:
                return "OnBannerShown";
            case WebViewAdEvent::FailedToShow:
                return "OnBannerFailedToShow";
            case WebViewAdEvent::Clicked:
                return "OnBannerClicked";
            case WebViewAdEvent::Hidden:
                return "OnBannerHidden";
            case WebViewAdEvent::Overriden:
                return "OnBannerOverriden";
            case WebViewAdEvent::Unloaded:
                return "OnBannerUnloaded";
        }
        return nullptr;
    }
    switch (event) {
        case WebViewAdEvent::Shown:
            return "OnAdShown";
        case WebViewAdEvent::FailedToShow:
            return "OnAdFailedToShow";
        case WebViewAdEvent::Clicked:
            return "OnAdClicked";
        case WebViewAdEvent::Hidden:
            return "OnAdHidden";
        default:
            return nullptr;
    }
}

// Returns the path of the creative file, or an empty string with the reason in `error`; on success
// `error` is left as it was. The host page has to exist and contain the placeholder, but its text
// is not used further: the display content, a JSON object, gives the file path under the
// placeholder's name.
std::string WebViewPlugin::ResolveContent(std::string_view hostPath, std::string_view displayContent,
                                          std::string& error) {
    namespace fs = std::filesystem;
    // With an error code the file checks report a bad path or a denied access here instead of
    // throwing.
    std::error_code ec;
    const fs::path host(hostPath);
    if (hostPath.empty() || !fs::is_regular_file(host, ec)) {
        error = "the host page is missing";
        return {};
    }
    // file_size returns the largest possible value when it fails, so a page whose size cannot be
    // read ends up in this branch too.
    if (fs::file_size(host, ec) > kMaxHostPageBytes || ec) {
        error = "the host page is too large";
        return {};
    }
    std::ifstream in(host, std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (page.find(kPlaceholder) == std::string::npos) {
        error = std::string("the host page has no ") + kPlaceholder + " placeholder";
        return {};
    }
    // With exceptions off, malformed JSON yields a discarded value, which is not an object and so
    // fails the next test. That test asks `contains` before indexing, because a const JSON object
    // must not be indexed with a key it lacks.
    const nlohmann::json content = nlohmann::json::parse(displayContent, nullptr, false);
    if (!content.is_object() || !content.contains(kPlaceholder) || !content[kPlaceholder].is_string()) {
        error = std::string("the display content does not name ") + kPlaceholder;
        return {};
    }
    const std::string path = content[kPlaceholder].get<std::string>();
    if (path.empty() || !fs::is_regular_file(fs::path(path), ec)) {
        error = "the content file is missing";
        return {};
    }
    return path;
}

void WebViewPlugin::ShowBanner(std::string_view bannerId, std::string_view htmlContentPath,
                               std::string_view displayContent) {
    Record("ShowBanner", {{"id", bannerId}, {"host", htmlContentPath}, {"content", displayContent}});
    Present(Kind::Banner, bannerId, htmlContentPath, displayContent, nullptr);
}

// Keeps the overlay and its slot, so ShowBanner with the same id brings the banner back without
// loading it again. With no banner up the call is recorded, with whatever id the slot holds, and
// no event follows.
void WebViewPlugin::HideBanner() {
    WebViewAd& banner = State().banner;
    Record("HideBanner", {{"id", banner.id}});
    WebViewAdOverlay* overlay = OverlayOf(banner);
    if (!overlay) return;
    overlay->SetVisible(false);
    Deliver(Kind::Banner, banner.id, WebViewAdEvent::Hidden, "", nullptr);
}

void WebViewPlugin::UnloadBanner() {
    WebViewAd& banner = State().banner;
    Record("UnloadBanner", {{"id", banner.id}});
    if (!banner.object.get()) return;
    // A copy is needed, as `banner` refers to the slot itself and Remove empties its id before the
    // event is sent.
    const std::string id = banner.id;
    Remove(banner);
    Deliver(Kind::Banner, id, WebViewAdEvent::Unloaded, "", nullptr);
}

void WebViewPlugin::ShowInterstitial(std::string_view id, std::string_view localHostAssetUrl,
                                     std::string_view displayContent) {
    Record("ShowInterstitial", {{"id", id}, {"host", localHostAssetUrl}, {"content", displayContent}});
    Present(Kind::Interstitial, id, localHostAssetUrl, displayContent, nullptr);
}

// The listener travels with each event of this ad, including a refusal or a content error, so the
// caller hears of a failure the same way as of a success.
void WebViewPlugin::ShowRewarded(std::string_view id, std::string_view localHostAssetUrl,
                                 std::string_view displayContent, std::shared_ptr<WebViewAdEventListner> listener) {
    Record("ShowRewarded", {{"id", id}, {"host", localHostAssetUrl}, {"content", displayContent}});
    Present(Kind::Rewarded, id, localHostAssetUrl, displayContent, std::move(listener));
}

// Takes the same path as a press on the creative, so it does nothing before the first frame or
// once the ad is closing.
void WebViewPlugin::ClickFullScreen() {
    if (WebViewAdOverlay* overlay = OverlayOf(State().fullScreen)) overlay->Click();
}
void WebViewPlugin::CloseFullScreen() {
    if (WebViewAdOverlay* overlay = OverlayOf(State().fullScreen)) overlay->Close();
}
void WebViewPlugin::ClickBanner() {
    if (WebViewAdOverlay* overlay = OverlayOf(State().banner)) overlay->Click();
}

// Empty until the first frame is up, even though the slot is already taken while the creative
// loads.
Ref<GameObject> WebViewPlugin::FullScreenView() {
    WebViewAdOverlay* overlay = OverlayOf(State().fullScreen);
    return overlay && overlay->isShown() ? Ref<GameObject>(&overlay->gameObject()) : Ref<GameObject>();
}
Ref<GameObject> WebViewPlugin::BannerView() {
    WebViewAdOverlay* overlay = OverlayOf(State().banner);
    return overlay && overlay->isShown() ? Ref<GameObject>(&overlay->gameObject()) : Ref<GameObject>();
}
// Unlike FullScreenView, this gives the id as soon as the overlay exists, so an ad that is still
// loading is named here. The object is tested because the id stays in the slot if the object is
// destroyed elsewhere.
std::string WebViewPlugin::FullScreenId() { return State().fullScreen.object.get() ? State().fullScreen.id : ""; }
std::string WebViewPlugin::BannerId() { return State().banner.object.get() ? State().banner.id : ""; }

}  // namespace platform
