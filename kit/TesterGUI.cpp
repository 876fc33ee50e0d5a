/*
 * An overlay for testers, opened by tapping screen corners in a set order or by F1, that shows the
 * kit's live state and offers buttons to trigger its actions. Update drives everything: it follows
 * the taps, toggles on the key and re-reads the state at intervals while the overlay is open. Open
 * builds the object tree and then fills the status text; Close drops the click subscriptions and
 * destroys the tree. The buttons call the kit's static entry points, so the ads they ask for go
 * through the same mechanisms as the game's.
 */
#include "kit/TesterGUI.h"

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/privacy/IConsentService.h"
#include "kit/BannerMechanism.h"
#include "kit/IOSReviewController.h"
#include "kit/InterstitialMechanism.h"
#include "kit/QXSDK.h"
#include "kit/QXSDKVersion.h"
#include "kit/RemoteData.h"
#include "kit/RewardedMechanism.h"
#include "kit/StoreNativeView.h"
#include "kit/providers/AppLovinProvider.h"
#include "kit/providers/HuaweiAdsService.h"
#include "kit/providers/IAdsProvider.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace Halvane::HyperCasual {

namespace {

namespace privacy = Tessaril::Privacy;

// Held per engine context rather than in a TesterGUI, so the request can be recorded before any
// overlay object exists.
struct TesterStart {
    bool requested = false;
};

constexpr platform::Color kTesterPanel{0.06f, 0.07f, 0.10f, 0.88f};
constexpr platform::Color kTesterButton{0.22f, 0.42f, 0.30f, 1.0f};
constexpr platform::Color kTesterInk{0.95f, 0.97f, 0.92f, 1.0f};

// Anchors and pivot all sit at the top centre, so a position is the offset from the parent's top
// middle to the object's own top middle, and a negative y moves it down.
platform::RectTransform& TopRect(platform::GameObject& object, platform::Vector2 size, platform::Vector2 position) {
    auto& rect = object.AddComponent<platform::RectTransform>();
    rect.SetAnchorMin({0.5f, 1});
    rect.SetAnchorMax({0.5f, 1});
    rect.SetPivot({0.5f, 1});
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

platform::Text& TesterLabel(platform::GameObject& object, const std::string& text, int size,
                            platform::TextAnchor alignment) {
    auto& label = object.AddComponent<platform::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetColor(kTesterInk);
    label.SetAlignment(alignment);
    // Markup is off so that remote and stored strings appear exactly as they are.
    label.SetSupportRichText(false);
    // A button's label covers the whole button, so it must let presses through to the button
    // beneath.
    label.SetRaycastTarget(false);
    return label;
}

const char* YesNo(bool value) { return value ? "yes" : "no"; }

std::string ProviderName(IAdsProvider* provider) {
    if (!provider) return "none";
    if (dynamic_cast<HuaweiAdsService*>(provider)) return HuaweiAdsService::ObjectName;
    if (dynamic_cast<AppLovinProvider*>(provider)) return AppLovinProvider::ObjectName;
    return "other";
}

}  // namespace

void TesterGUI::SetRequestedAtStart(bool requested) {
    platform::EngineContext::Current().Get<TesterStart>().requested = requested;
}

bool TesterGUI::requestedAtStart() { return platform::EngineContext::Current().Get<TesterStart>().requested; }

std::optional<TesterGUI::Corner> TesterGUI::CornerOf(platform::Vector2 point) const {
    const float w = static_cast<float>(platform::Screen::width()), h = static_cast<float>(platform::Screen::height());
    // A share above one half would make opposite corners overlap, so anything outside (0, 0.5]
    // falls back to 0.15. On a 1000 x 2000 screen that gives x <= 150 for left, x >= 850 for
    // right, y <= 300 for bottom and y >= 1700 for top.
    const float share = cornerSize > 0 && cornerSize <= 0.5f ? cornerSize : 0.15f;
    const bool left = point.x <= w * share, right = point.x >= w * (1 - share);
    const bool bottom = point.y <= h * share, top = point.y >= h * (1 - share);
    if (top && left) return Corner::TopLeft;
    if (top && right) return Corner::TopRight;
    if (bottom && right) return Corner::BottomRight;
    if (bottom && left) return Corner::BottomLeft;
    return std::nullopt;
}

void TesterGUI::Update() {
    TrackCorners();
    const bool keyHeld = platform::Input::GetKey(platform::KeyCode::F1);
    // Acts only on the change from released to held, so keeping the key down toggles once instead
    // of every frame.
    if (keyHeld && !toggleKeyHeld_) isOpen() ? Close() : Open();
    toggleKeyHeld_ = keyHeld;
    if (isOpen() && platform::Time::realtimeSinceStartup() >= nextRefresh_) Refresh();
}

void TesterGUI::TrackCorners() {
    if (isOpen() || cornerSequence.empty() || !platform::Input::pointerPressedThisFrame()) return;
    const float now = platform::Time::realtimeSinceStartup();
    // The limit runs from the first tap of the sequence, not from the previous one. The late tap
    // is not lost: it is judged below as a possible first tap.
    if (nextCorner_ > 0 && now - sequenceStart_ > sequenceSeconds) nextCorner_ = 0;  // too slow: start again
    const std::optional<Corner> corner = CornerOf(platform::Input::pointerPosition());
    // A tap outside every corner gives an empty optional, which equals no corner and so counts as
    // a wrong tap.
    if (corner == cornerSequence[nextCorner_]) {
        if (nextCorner_ == 0) sequenceStart_ = now;
        // The index returns to 0 on the last match, before it could point past the end, and the
        // next opening needs the full sequence again.
        if (++nextCorner_ == cornerSequence.size()) {
            nextCorner_ = 0;
            Open();
        }
        return;
    }
    // A wrong tap ends the sequence; it may be the first tap of a new one.
    nextCorner_ = 0;
    // For a sequence that starts top left, top right, tapping top left twice lands here on the
    // second tap: progress stays at one corner, but the time limit starts afresh.
    if (corner == cornerSequence[0]) {
        sequenceStart_ = now;
        nextCorner_ = 1;
    }
}

void TesterGUI::Open() {
    if (isOpen()) return;
    // Build must come first, because it creates the label that Refresh writes to.
    Build();
    Refresh();
}

void TesterGUI::Close() {
    // Also works with nothing open, since a null overlay skips the destruction. Destroying the
    // root takes the panel, labels and buttons with it.
    clicks_.Clear();
    if (platform::GameObject* overlay = overlay_.get()) platform::Destroy(overlay);
    overlay_ = nullptr;
    status_ = nullptr;
}

// The overlay is a root object of its own, kept across scene loads, so it would stay on screen if
// this component went away without closing it.
void TesterGUI::OnDestroy() { Close(); }

void TesterGUI::Refresh() {
    nextRefresh_ = platform::Time::realtimeSinceStartup() + RefreshSeconds;
    statusText_ = ReadState();
    if (platform::Text* status = status_.get()) status->SetText(statusText_);
}

std::string TesterGUI::ReadState() const {
    // Reads the stored instance directly, because QXSDK::Instance() would start a kit that has not
    // started yet, and looking at the state must not change it. Everything below copes with a null
    // kit.
    QXSDK* kit = QXSDK::Static().wasDestroyed ? nullptr : QXSDK::Static().instance.get();
    IAdsProvider* provider = kit ? kit->adsProvider() : nullptr;
    InterstitialMechanism* interstitial = kit ? kit->interstitialMechanism() : nullptr;
    RewardedMechanism* rewarded = kit ? kit->rewardedMechanism() : nullptr;
    BannerMechanism* banner = BannerMechanism::Instance();
    auto* consent = Tessaril::Core::GetService<privacy::IConsentService>();
    const auto status = [consent](privacy::ConsentType type) {
        return consent ? privacy::ToString(consent->GetConsentStatus(type)) : std::string("no service");
    };
    // Readiness without loading anything: the provider's slots and the cross-promotion ads already held.
    const bool interstitialReady = (provider && provider->IsInterstitialReady(Placement)) ||
                                   (interstitial && interstitial->IsCpInterstitalReady());
    // RewardedMechanism::IsRewardedReady is avoided because it may load a cross-promotion ad. The
    // answers can differ: with a provider that has no video but a cross-promotion ad held, this
    // says yes while that method says no.
    const bool rewardedReady =
        (provider && provider->IsVideoAvailable(Placement)) || (rewarded && rewarded->IsCpRewardedReady());

    std::string text = fmt::format("Kit {}   ads: {}   provider: {}\n", QXSDKVersion::Version,
                                   QXSDK::initializationComplete() ? "initialised" : "waiting", ProviderName(provider));
    text += fmt::format("Consent: privacy {}, analytics {}, ad id {}\n", status(privacy::ConsentType::PrivacyPolicy),
                        status(privacy::ConsentType::Analytics), status(privacy::ConsentType::AdvertisingIdentifier));
    text += fmt::format("Ready: interstitial {}, rewarded {} (showing {})   banner on screen: {}\n",
                        YesNo(interstitialReady), YesNo(rewardedReady), YesNo(provider && provider->IsVideoShowed()),
                        YesNo(BannerMechanism::BannerOnScreen()));
    text +=
        fmt::format("Remote: interstitials {}, every {} s, frequency {} {}, first at {}, banners {}\n",
                    YesNo(RemoteData::INTERSTITIALS_ACTIVE()), RemoteData::INTERSTITIAL_AD_TIME_INTERVAL(),
                    RemoteData::INTERSTITIAL_AD_FREQUENCY_INTERVAL(), RemoteData::INTERSTITIAL_AD_INTERVAL_DEPENDENCY(),
                    RemoteData::SHOW_FIRST_INT_AT_PLACEMENT(), YesNo(RemoteData::BANNERS_ACTIVE()));
    // A missing interstitial or rewarded mechanism shows as -1, the same as an interval that turns
    // cross-promotion off.
    text += fmt::format("Cross-promotion every: interstitial {}, rewarded {}, banner {}\n",
                        interstitial ? interstitial->cpInterstitialInterval : -1,
                        rewarded ? rewarded->cpRewardedInterval : -1, banner ? banner->interval : 0);
    text += fmt::format("Full-screen ads displayed: {}   lifetime revenue: {} USD\n",
                        platform::Prefs::GetInt("qx_displayed_ads_count", 0),
                        platform::Prefs::GetString("QX_LIFETIME_REVENUE", "0"));
    const std::string& store = StoreNativeView::lastAppId();
    text += fmt::format("Review requests: {}   store sheet: {} (other platform: nothing opens)",
                        IOSReviewController::requestCount(), store.empty() ? "none" : store);
    return text;
}

void TesterGUI::Build() {
    platform::GameObject& root = platform::GameObject::Create(OverlayName);
    platform::KeepAcrossLoads(root);
    overlay_ = &root;
    root.AddComponent<platform::RectTransform>();
    root.AddComponent<platform::Canvas>().SetSortingOrder(kSortingOrder);

    // The panel takes presses, so the game under it does not.
    platform::GameObject& panel = platform::GameObject::Create("Panel", &root.transform());
    TopRect(panel, {1020, 1040}, {0, -140});
    panel.AddComponent<platform::Image>().SetColor(kTesterPanel);

    platform::GameObject& title = platform::GameObject::Create("Title", &panel.transform());
    TopRect(title, {960, 70}, {0, -20});
    TesterLabel(title, "Kit tester", 48, platform::TextAnchor::MiddleCenter);

    platform::GameObject& status = platform::GameObject::Create("Status", &panel.transform());
    TopRect(status, {960, 480}, {0, -100});
    status_ = &TesterLabel(status, "", 28, platform::TextAnchor::UpperLeft);

    // A plain function pointer suffices because the actions capture nothing. Closing needs the
    // overlay object itself, so a null pointer marks that entry and the click handler deals with
    // it.
    struct Action {
        const char* name;
        const char* label;
        void (*run)();
    };
    static constexpr Action actions[] = {
        {"TesterInterstitial", "Show interstitial", [] { QXSDK::ShowInterstitial(Placement); }},
        {"TesterRewarded", "Show rewarded", [] { QXSDK::ShowRewarded(Placement); }},
        {"TesterBannerOn", "Show banner", [] { QXSDK::ShowBanner(); }},
        {"TesterBannerOff", "Hide banner", [] { QXSDK::HideBanner(); }},
        {"TesterCache", "Cache interstitial", [] { QXSDK::StartCachingInterstitial(); }},
        {"TesterReview", "Request review", [] { IOSReviewController::RequestReview(); }},
        {"TesterStore", "Store page", [] { StoreNativeView::ShowAppInStore(QXSDK::GetAppId()); }},
        {"TesterClose", "Close", nullptr},
    };
    for (std::size_t i = 0; i < std::size(actions); ++i) {
        const Action& action = actions[i];
        platform::GameObject& button = platform::GameObject::Create(action.name, &panel.transform());
        // Even entries go left and odd ones right: at 470 wide the columns span -480 to -10 and 10
        // to 480, leaving a gap of 20.
        const float x = i % 2 == 0 ? -245.0f : 245.0f;
        // The integer division puts two entries in each row. The eight actions start at -600,
        // -705, -810 and -915, and the last row ends at -1005, inside the panel's height of 1040;
        // a fifth row would run to -1110 and need a taller panel.
        const float y = -600.0f - static_cast<float>(i / 2) * 105.0f;
        TopRect(button, {470, 90}, {x, y});
        button.AddComponent<platform::Image>().SetColor(kTesterButton);
        // The handler holds a Ref instead of a bare this, so it can tell whether the overlay
        // component still exists when the click arrives.
        platform::Ref<TesterGUI> self(this);
        void (*run)() = action.run;
        clicks_ += button.AddComponent<platform::Button>().onClick.Add([self, run] {
            if (run)
                run();
            else if (TesterGUI* gui = self.get())
                gui->Close();
            // Shows the action's effect at once rather than at the next timed refresh. After Close
            // the overlay is no longer open, so nothing is re-read.
            if (TesterGUI* gui = self.get(); gui && gui->isOpen()) gui->Refresh();
        });
        platform::GameObject& label = platform::GameObject::Create("Label", &button.transform());
        TopRect(label, {470, 90}, {0, 0});
        TesterLabel(label, action.label, 34, platform::TextAnchor::MiddleCenter);
    }
}

}  // namespace Halvane::HyperCasual
