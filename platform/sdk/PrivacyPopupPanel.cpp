/*
 * Builds the modal notice on a canvas of its own from the texts it is given, and turns presses
 * into calls of NativePrivacyPopup. Create makes a root that survives scene loads and builds
 * everything once, with the cancel message hidden; later changes go through
 * SetCancelMessageVisible alone. Closing, recording and the pause are handled by
 * NativePrivacyPopup, which also destroys this object, so the button handlers need no reference to
 * the panel.
 */
#include "platform/sdk/PrivacyPopupPanel.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ShapedText.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

// The notice in the warm palette of the game's own screens, in canvas units of the 1080 x 1920 reference.
constexpr Color kDim{0.08f, 0.06f, 0.05f, 0.72f};
constexpr Color kPaper{0.98f, 0.95f, 0.89f, 1.0f};
constexpr Color kInk{0.23f, 0.16f, 0.11f, 1.0f};
constexpr Color kLink{0.78f, 0.55f, 0.30f, 1.0f};
constexpr Color kAccept{0.36f, 0.55f, 0.28f, 1.0f};
constexpr Color kWarning{0.72f, 0.18f, 0.12f, 1.0f};
constexpr Vector2 kPanelSize{920, 960};

GameObject& Element(const char* name, Transform& parent, Vector2 size, Vector2 anchoredPosition) {
    GameObject& object = GameObject::Create(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetSizeDelta(size);
    rect.SetAnchoredPosition(anchoredPosition);
    return object;
}

// Best fit lets a long translation shrink to half the given size before it overflows, for example
// from 44 down to 22, while short texts keep the full size.
Text& Label(GameObject& object, const std::string& text, int fontSize, Color color, TextAnchor alignment,
            FontStyle style = FontStyle::Normal) {
    auto& label = object.AddComponent<ShapedText>();  // a native view: shaped, ordered and wrapped as one
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(alignment);
    label.SetFontStyle(style);
    label.SetSupportRichText(false);  // texts come from configuration and translations, not markup
    label.SetResizeTextForBestFit(true);
    label.SetResizeTextMinSize(fontSize / 2);
    label.SetResizeTextMaxSize(fontSize);
    return label;
}

// The caption is as large as the button and lies on top of it, so its raycasts are turned off;
// otherwise it would take the presses. The caller still has to attach the click handler.
Button& LabelledButton(const char* name, Transform& parent, Vector2 size, Vector2 position, const std::string& text,
                       Color color, Color textColor) {
    GameObject& object = Element(name, parent, size, position);
    object.AddComponent<Image>().SetColor(color);
    auto& button = object.AddComponent<Button>();
    GameObject& caption = Element("Label", object.transform(), size, {0, 0});
    Label(caption, text, 44, textColor, TextAnchor::MiddleCenter, FontStyle::Bold).SetRaycastTarget(false);
    return button;
}

}  // namespace

GameObject& PrivacyPopupPanel::Create(const NativePrivacyPopup::Content& content) {
    GameObject& object = GameObject::Create(kObjectName);
    KeepAcrossLoads(object);
    object.AddComponent<PrivacyPopupPanel>().Build(content);
    return object;
}

void PrivacyPopupPanel::Build(const NativePrivacyPopup::Content& content) {
    GameObject& root = gameObject();
    root.AddComponent<RectTransform>();
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetSortingOrder(kSortingOrder);

    // Everything under the popup is out of reach while it is up; a press there is a try to leave it.
    GameObject& blocker = GameObject::Create("Blocker", &root.transform());
    // Anchors from 0 to 1 with no extra size cover the whole canvas. The blocker is created before
    // the panel so that the panel lies above it and gets presses first.
    auto& blockerRect = blocker.AddComponent<RectTransform>();
    blockerRect.SetAnchorMin({0, 0});
    blockerRect.SetAnchorMax({1, 1});
    blockerRect.SetSizeDelta({0, 0});
    blocker.AddComponent<Image>().SetColor(kDim);
    clicks_ += blocker.AddComponent<Button>().onClick.Add([] { NativePrivacyPopup::TryDismiss(); });

    // The notice itself swallows presses that miss its buttons.
    GameObject& panel = Element("Panel", root.transform(), kPanelSize, {0, 0});
    // The panel hangs from the root and not from the blocker, so a press on the paper is not taken
    // as a try to dismiss.
    panel.AddComponent<Image>().SetColor(kPaper);
    Transform& p = panel.transform();

    // Positions are offsets from the panel's centre, whose top and bottom edges are at 480 and
    // -480. The title covers 310 to 430, the description -10 to 290, the link buttons -145 to -35,
    // the cancel message -265 to -155 and the accept button -435 to -285. Changing one height
    // means checking its neighbours.
    Label(Element("Title", p, {820, 120}, {0, 370}), content.title, 64, kInk, TextAnchor::MiddleCenter,
          FontStyle::Bold);
    Label(Element("Description", p, {820, 300}, {0, 140}), content.description, 44, kInk, TextAnchor::UpperCenter);

    // The two link buttons cover -400 to -10 and 10 to 400, which leaves a gap of 20 and lines
    // them up with the 800 wide accept button.
    clicks_ +=
        LabelledButton("TermsButton", p, {390, 110}, {-205, -90}, content.tosButton, kLink, kPaper).onClick.Add([] {
            NativePrivacyPopup::OpenTermsOfService();
        });
    clicks_ +=
        LabelledButton("PrivacyButton", p, {390, 110}, {205, -90}, content.ppButton, kLink, kPaper).onClick.Add([] {
            NativePrivacyPopup::OpenPrivacyPolicy();
        });

    GameObject& cancel = Element("CancelMessage", p, {820, 110}, {0, -210});
    Label(cancel, content.cancelMessage, 40, kWarning, TextAnchor::MiddleCenter);
    // Hidden until the first try to dismiss; its space in the layout stays reserved, so nothing
    // moves when it appears.
    cancel.SetActive(false);
    cancelMessage_ = Ref<GameObject>(&cancel);

    clicks_ += LabelledButton("AcceptButton", p, {800, 150}, {0, -360}, content.acknowledgeButton, kAccept, kPaper)
                   .onClick.Add([] { NativePrivacyPopup::Accept(); });
}

// The flag is stored even if the message object no longer exists, in which case nothing is drawn.
void PrivacyPopupPanel::SetCancelMessageVisible(bool visible) {
    cancelMessageVisible_ = visible;
    if (GameObject* message = cancelMessage_.get()) message->SetActive(visible);
}

}  // namespace platform
