#pragma once
// Routes pointer presses to buttons. A press at a screen point goes down the UI from the topmost element
// (UIState::Collect order, last drawn first) and stops at the first element under the point that takes presses:
//   - a graphic with raycastTarget (or a button's own rectangle when it has no graphic), on a canvas drawn on the
//     screen, where no canvas group turns raycasts off;
//   - if that element belongs to a button (the button on it or above it) that can be pressed (active, enabled,
//     interactable, canvas groups allow), the button is clicked;
//   - a button that cannot be pressed lets the press through to what lies below it;
//   - any other graphic (a panel, a backdrop) swallows the press.
// Tests, the autoplay driver and input timelines press through the same path: PressButton(name) presses at the
// centre of the named button as a finger would, so a button hidden under a popup is not pressed.
#include <string_view>

#include "platform/core/Event.h"
#include "platform/math/Vector.h"

namespace platform {

class Button;
class GameObject;

struct PointerHit {
    Button* button = nullptr;      // the button the press would click, or null
    GameObject* object = nullptr;  // the element that took the press (a button's or a swallowing graphic's)
    bool hitUI() const { return object != nullptr; }
};

class EventSystem {
public:
    // What a press at `screenPoint` (pixels from the bottom-left) would reach, without pressing.
    static PointerHit Raycast(Vector2 screenPoint);
    // Presses at `screenPoint`: clicks the button it reaches and returns it, or null.
    static Button* Press(Vector2 screenPoint);
    // Presses the topmost pressable button whose object has that name (or, with a '/', whose path ends with
    // it: "UITown/Upgrade/ExitButton"); a trailing "[N]" picks the N-th (from 0) of the active buttons of that
    // name in drawing order, pressable or not ("BuyButton[1]"). The press lands at the button's centre and must reach
    // that button; a button without a rectangle on screen is clicked directly. False (with a warning) when no such
    // button exists, none can be pressed, or something covers it.
    static bool PressButton(std::string_view name);
    // The topmost active button with that name or path (pressable or not), or with "[N]" the N-th, or null.
    static Button* FindButton(std::string_view name);
    // Clicks `button` and tells the listeners of OnButtonPressed; false when it cannot be pressed.
    static bool Click(Button& button);
    // Raised after every click that went through the event system.
    static Event<Button&>& OnButtonPressed();
};

}  // namespace platform
