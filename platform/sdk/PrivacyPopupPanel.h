#pragma once
// The sandbox privacy popup's modal panel, a screen-space canvas above everything: a dimming blocker over the
// whole screen (pressing it, outside the notice, is a try to dismiss the popup), the notice with its title and
// text, the terms-of-service and privacy-policy link buttons, the accept button, and the cancel message, shown
// after a try to dismiss. Its buttons call NativePrivacyPopup; the front end draws it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/sdk/NativePrivacyPopup.h"

namespace platform {

class Text;

class PrivacyPopupPanel : public Behaviour {
public:
    static constexpr const char* kObjectName = "PrivacyPopup";
    static constexpr int kSortingOrder = 32000;  // above every game canvas

    // The objects' names, for presses through the event system.
    static constexpr const char* kBlockerName = "PrivacyPopup/Blocker";
    static constexpr const char* kTermsButtonName = "PrivacyPopup/Panel/TermsButton";
    static constexpr const char* kPrivacyButtonName = "PrivacyPopup/Panel/PrivacyButton";
    static constexpr const char* kAcceptButtonName = "PrivacyPopup/Panel/AcceptButton";

    // Creates the panel's object (kept across scene loads) with its content.
    static GameObject& Create(const NativePrivacyPopup::Content& content);

    void SetCancelMessageVisible(bool visible);
    bool cancelMessageVisible() const { return cancelMessageVisible_; }

private:
    void Build(const NativePrivacyPopup::Content& content);

    bool cancelMessageVisible_ = false;
    Ref<GameObject> cancelMessage_;
    SubscriptionSet clicks_;
};

}  // namespace platform
