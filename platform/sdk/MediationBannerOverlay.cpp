/*
 * Builds the banner as a strip of UI objects on a canvas of its own and passes presses on it to
 * the SDK, together with the ad unit id it was made for. Create makes a root that survives scene
 * loads, then Build lays out the strip, the badge and the title once. Nothing is updated
 * afterwards, so showing another network or ad unit takes a new overlay.
 */
#include "platform/sdk/MediationBannerOverlay.h"

#include "platform/core/GameObject.h"
#include "platform/sdk/SandboxMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

constexpr Color kBannerStrip{0.97f, 0.95f, 0.88f, 1.0f};
constexpr Color kBannerBadge{0.95f, 0.75f, 0.20f, 1.0f};
constexpr Color kBannerInk{0.18f, 0.14f, 0.10f, 1.0f};

// With a zero size delta the rect is exactly the area between the two anchors, whatever the size
// of the parent.
RectTransform& Stretch(GameObject& object, Vector2 anchorMin, Vector2 anchorMax) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetSizeDelta({0, 0});
    return rect;
}

Text& BannerLabel(GameObject& object, const std::string& text, int fontSize, TextAnchor alignment) {
    auto& label = object.AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(kBannerInk);
    label.SetAlignment(alignment);
    label.SetSupportRichText(false);
    label.SetRaycastTarget(false);
    return label;
}

}  // namespace

GameObject& MediationBannerOverlay::Create(SandboxMediation& sdk, const std::string& adUnitId,
                                           const std::string& network) {
    GameObject& object = GameObject::Create(kObjectName);
    KeepAcrossLoads(object);
    object.AddComponent<MediationBannerOverlay>().Build(sdk, adUnitId, network);
    return object;
}

void MediationBannerOverlay::Build(SandboxMediation& sdk, const std::string& adUnitId, const std::string& network) {
    GameObject& root = gameObject();
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().SetSortingOrder(kSortingOrder);

    GameObject& body = GameObject::Create("Body", &root.transform());
    auto& rect = body.AddComponent<RectTransform>();
    // The anchors span the full width of the bottom edge, and the pivot sits on that edge so that
    // the height grows upwards. With a centred pivot, half of the 150 units would lie below the
    // screen.
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 0});
    rect.SetPivot({0.5f, 0});
    rect.SetAnchoredPosition({0, 0});
    rect.SetSizeDelta({0, kHeight});
    body.AddComponent<Image>().SetColor(kBannerStrip);
    // The id is captured by value because the parameter is only a reference and the press comes
    // long after Create has returned; sdk is captured by reference and must stay alive.
    clicks_ += body.AddComponent<Button>().onClick.Add([&sdk, adUnitId] { sdk.ClickBanner(adUnitId); });

    GameObject& badge = GameObject::Create("Badge", &body.transform());
    auto& badgeRect = badge.AddComponent<RectTransform>();
    // Pinned to the left edge at mid-height: 100 units wide and centred at 80, the badge covers 30
    // to 130 at any screen width.
    badgeRect.SetAnchorMin({0, 0.5f});
    badgeRect.SetAnchorMax({0, 0.5f});
    badgeRect.SetAnchoredPosition({80, 0});
    badgeRect.SetSizeDelta({100, 70});
    badge.AddComponent<Image>().SetColor(kBannerBadge);
    // Lets a press on the badge reach the strip's button, so that it counts as a banner click too.
    badge.GetComponent<Image>()->SetRaycastTarget(false);
    GameObject& badgeText = GameObject::Create("Label", &badge.transform());
    Stretch(badgeText, {0, 0}, {1, 1});
    BannerLabel(badgeText, "AD", 40, TextAnchor::MiddleCenter);

    GameObject& title = GameObject::Create("Title", &body.transform());
    auto& titleRect = Stretch(title, {0, 0}, {1, 1});
    // Moves the centred text 70 units to the right to make room for the badge.
    titleRect.SetAnchoredPosition({70, 0});
    BannerLabel(title, "Sandbox banner - " + network, 44, TextAnchor::MiddleCenter);
}

}  // namespace platform
