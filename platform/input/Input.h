#pragma once
// The input module's static face. The front end writes the pointer (mouse or touch) and the keys it sees;
// game code and the joystick read them; a driver (tests, autoplay, input timelines) can steer instead.
//
// Each frame, in the Input phase: the driver runs; its presses go through the event system; a pointer press
// goes to the UI when it lands on a button or a graphic that takes presses, otherwise it starts a drag of the
// joystick whose area holds it; then every joystick takes its input, first found of: the driver's stick, the
// pointer drag, the keyboard (WASD or the arrows), nothing. Recorders hear the result (OnInputProcessed).
#include <memory>

#include "platform/core/Event.h"
#include "platform/math/Vector.h"

namespace platform {

class InputDriver;

enum class KeyCode { W = 0, A, S, D, UpArrow, LeftArrow, DownArrow, RightArrow, Space, Escape, Return, F1, Count };

struct Input {
    // Written by the front end. Positions are screen pixels from the bottom-left corner.
    static void SetPointer(Vector2 screenPosition, bool held);
    static void SetKey(KeyCode key, bool held);
    // Releases every key and the pointer (the window lost focus).
    static void ReleaseAll();

    static Vector2 pointerPosition();
    static bool pointerHeld();
    // The pointer went down / up since the previous frame.
    static bool pointerPressedThisFrame();
    static bool pointerReleasedThisFrame();
    static bool GetKey(KeyCode key);
    // WASD and the arrows as a direction (x right, y up), length at most 1.
    static Vector2 KeyboardDirection();

    static void SetDriver(std::shared_ptr<InputDriver> driver);
    static InputDriver* driver();

    // Raised at the end of each Input phase, after every joystick took its input.
    static Event<>& OnInputProcessed();
};

}  // namespace platform
