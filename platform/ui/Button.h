#pragma once
// A pressable UI element. Presses come through the EventSystem (the pointer, tests, the autoplay driver and
// input timelines all use it); a press reaches the button when it is active, enabled, interactable and no
// canvas group above it forbids interaction, and then raises onClick.
//
//   platform::Subscription onPlay = playButton->onClick.Add([this] { OnStartButtonTap(); });
//
// Content can also wire clicks to messages: "onClickMessages": [{"target": "GameManager", "message":
// "GameStarted"}] sends the message to the target object's behaviours (Behaviour::OnMessage).
#include <string>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

namespace platform {

struct ButtonMessage {
    Ref<GameObject> target;
    std::string message;
    std::string argument;
};

class Button : public Behaviour {
public:
    Button() = default;
    ~Button() override;

    Event<> onClick;
    std::vector<ButtonMessage> onClickMessages;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool i) { interactable_ = i; }
    // The graphic tinted by the button's state; the graphic on the button's own object when not set.
    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* g) { targetGraphic_ = Ref<Graphic>(g); }

    // Tints the renderer multiplies into the target graphic's colour.
    Color normalColor = Color::white();
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    Color currentTint() const { return IsInteractable() ? normalColor : disabledColor; }

    // Active, enabled, interactable, and every enabled canvas group above allows interaction.
    bool IsInteractable() const;
    // Raises the click (onClick, then the messages) when the button is interactable; false otherwise. The event
    // system calls this; call EventSystem::PressButton to press as a player would (hit test included).
    bool Click();

    static std::vector<FieldInfo> SerialisedFields();

private:
    bool interactable_ = true;
    Ref<Graphic> targetGraphic_;
};

}  // namespace platform
