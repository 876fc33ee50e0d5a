#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"

namespace platform {

// Out of line, so that using the class links this file and its field table with it.
Button::~Button() = default;

Graphic* Button::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get()) return g;
    return GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
    if (!interactable_ || !isActiveAndEnabled()) return false;
    std::vector<CanvasGroup*> groups;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        groups.clear();
        t->gameObject().GetComponents<CanvasGroup>(groups);
        bool stop = false;
        for (CanvasGroup* g : groups) {
            if (!g->enabled()) continue;
            if (!g->interactable()) return false;
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) break;
    }
    return true;
}

bool Button::Click() {
    if (!IsInteractable()) return false;
    // A listener may destroy the button (a screen that closes itself): keep what the messages need first.
    std::vector<ButtonMessage> messages = onClickMessages;
    onClick();
    for (const ButtonMessage& m : messages)
        if (GameObject* target = m.target.get()) target->SendMessage(m.message, m.argument);
    return true;
}

std::vector<FieldInfo> Button::SerialisedFields() {
    using Self = Button;
    return {FIELD_AS("interactable", interactable_), FIELD_AS("targetGraphic", targetGraphic_), FIELD(onClickMessages),
            FIELD(normalColor), FIELD(disabledColor)};
}

}  // namespace platform

DUNMERE_RECORD(platform::ButtonMessage, FIELD(target), FIELD(message), FIELD(argument));

namespace {
const bool kButtonRegistered =
    platform::RegisterComponentType<platform::Button>("platform::Button", platform::Button::SerialisedFields());
}
