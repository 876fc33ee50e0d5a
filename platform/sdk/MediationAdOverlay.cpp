/*
 * Builds a full-screen ad out of ordinary UI objects and keeps its countdown text current. Create
 * makes a root object that survives scene loads, fixes the end time, builds the widgets and runs
 * one Update by hand; after that, each Update derives the text afresh from the clock. Presses on
 * the body and the close button are passed straight to the SDK object, so closing the ad and
 * destroying the overlay are not done here.
 */
#include "platform/sdk/MediationAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/sdk/SandboxMediation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapedText.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

constexpr Color kAdBackdrop{0.05f, 0.05f, 0.08f, 0.94f};
constexpr Color kAdCard{0.20f, 0.32f, 0.55f, 1.0f};
constexpr Color kAdText{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Color kAdClose{0.15f, 0.15f, 0.15f, 0.9f};

RectTransform& AdRect(GameObject& object, Vector2 size, Vector2 position) {
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(position);
    return rect;
}

// Raycasts are off so that the text does not catch presses meant for the button it lies on, and
// rich text is off so that a network name is shown literally.
Text& AdLabel(GameObject& object, const std::string& text, int fontSize) {
    auto& label = object.AddComponent<ShapedText>();  // a native view: shaped, ordered and wrapped as one
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(kAdText);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetSupportRichText(false);
    label.SetRaycastTarget(false);
    return label;
}

}  // namespace

// The order matters: Update reads endsAt_ and rewarded_ and writes to the label that Build
// creates, so both fields and the widgets must be in place first. Any format other than exactly
// "rewarded" gets the wording of a timed ad.
GameObject& MediationAdOverlay::Create(SandboxMediation& sdk, const std::string& format, const std::string& network,
                                       double countdownSeconds) {
    GameObject& object = GameObject::Create(kObjectName);
    KeepAcrossLoads(object);
    auto& overlay = object.AddComponent<MediationAdOverlay>();
    // Real time keeps the countdown running while game time is stopped. A negative duration counts
    // as zero, so the ad starts out with its closing text.
    overlay.endsAt_ = Time::realtimeSinceStartup() + std::max(0.0, countdownSeconds);
    overlay.rewarded_ = format == "rewarded";
    overlay.Build(sdk, format, network);
    overlay.Update();
    return object;
}

void MediationAdOverlay::Build(SandboxMediation& sdk, const std::string& format, const std::string& network) {
    GameObject& root = gameObject();
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>().SetSortingOrder(kSortingOrder);

    // The ad covers the whole screen; pressing it is a click on the ad.
    GameObject& body = GameObject::Create("Body", &root.transform());
    auto& bodyRect = body.AddComponent<RectTransform>();
    bodyRect.SetAnchorMin({0, 0});
    bodyRect.SetAnchorMax({1, 1});
    bodyRect.SetSizeDelta({0, 0});
    body.AddComponent<Image>().SetColor(kAdBackdrop);
    clicks_ += body.AddComponent<Button>().onClick.Add([&sdk] { sdk.ClickFullScreenAd(); });

    GameObject& card = GameObject::Create("Card", &body.transform());
    AdRect(card, {900, 700}, {0, 100});
    card.AddComponent<Image>().SetColor(kAdCard);
    // Without this the card would take presses in the middle of the ad, and they would not count
    // as clicks on the body.
    card.GetComponent<Image>()->SetRaycastTarget(false);
    GameObject& title = GameObject::Create("Title", &card.transform());
    AdRect(title, {860, 300}, {0, 120});
    AdLabel(title, "Sandbox " + format + " ad\n" + network, 64);

    GameObject& countdown = GameObject::Create("Countdown", &body.transform());
    AdRect(countdown, {900, 120}, {0, -400});
    countdown_ = &AdLabel(countdown, "", 48);

    // A child of the root rather than of the body, so a press here closes the ad without also
    // being a click on it.
    GameObject& close = GameObject::Create("CloseButton", &root.transform());
    auto& closeRect = AdRect(close, {140, 140}, {-100, -100});
    closeRect.SetAnchorMin({1, 1});
    closeRect.SetAnchorMax({1, 1});
    close.AddComponent<Image>().SetColor(kAdClose);
    clicks_ += close.AddComponent<Button>().onClick.Add([&sdk] { sdk.CloseFullScreenAd(); });
    GameObject& cross = GameObject::Create("Label", &close.transform());
    AdRect(cross, {140, 140}, {0, 0});
    AdLabel(cross, "X", 72);
}

double MediationAdOverlay::remainingSeconds() const {
    return std::max(0.0, endsAt_ - static_cast<double>(Time::realtimeSinceStartup()));
}

void MediationAdOverlay::Update() {
    // Rounding up shows 4.2 s as 5 and 0.3 s as 1, so the closing text appears only once the time
    // has run out. Only the text depends on this; the close button passes presses on at any time.
    const int seconds = static_cast<int>(std::ceil(remainingSeconds()));
    if (seconds > 0)
        countdownText_ = (rewarded_ ? "Reward in " : "Ad ends in ") + std::to_string(seconds) + " s";
    else
        countdownText_ = rewarded_ ? "Reward granted: close the ad" : "Close the ad";
    if (Text* text = countdown_.get()) text->SetText(countdownText_);
}

}  // namespace platform
