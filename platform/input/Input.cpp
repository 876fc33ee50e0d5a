/*
 * Passes the front end's writes and the game's reads on to the InputState of the current engine
 * context; nothing is stored here. SetKey takes effect at once, while a press or release given to
 * SetPointer reaches the pressed and released flags in the next Input phase.
 */
#include "platform/input/Input.h"

#include "platform/input/InputState.h"

namespace platform {

void Input::SetPointer(Vector2 screenPosition, bool held) { InputState::Current().SetPointer(screenPosition, held); }

void Input::SetKey(KeyCode key, bool held) {
    auto i = static_cast<std::size_t>(key);
    if (i < InputState::Current().keys.size()) InputState::Current().keys[i] = held;
}

void Input::ReleaseAll() {
    InputState& s = InputState::Current();
    s.keys.fill(false);
    // Going through SetPointer queues a release, so the next Input phase ends a running drag.
    s.SetPointer(s.pointerPosition, false);
}

Vector2 Input::pointerPosition() { return InputState::Current().pointerPosition; }
bool Input::pointerHeld() { return InputState::Current().pointerHeld; }
bool Input::pointerPressedThisFrame() { return InputState::Current().pointerPressed; }
bool Input::pointerReleasedThisFrame() { return InputState::Current().pointerReleased; }

bool Input::GetKey(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    return i < InputState::Current().keys.size() && InputState::Current().keys[i];
}

Vector2 Input::KeyboardDirection() {
    Vector2 d;
    if (GetKey(KeyCode::W) || GetKey(KeyCode::UpArrow)) d.y += 1;
    if (GetKey(KeyCode::S) || GetKey(KeyCode::DownArrow)) d.y -= 1;
    if (GetKey(KeyCode::D) || GetKey(KeyCode::RightArrow)) d.x += 1;
    if (GetKey(KeyCode::A) || GetKey(KeyCode::LeftArrow)) d.x -= 1;
    float m = d.magnitude();
    // Opposite keys cancel out. W with D gives (1, 1), length 1.41, scaled to about (0.71, 0.71)
    // so that diagonals are no stronger.
    return m > 1 ? d / m : d;
}

void Input::SetDriver(std::shared_ptr<InputDriver> driver) { InputState::Current().driver = std::move(driver); }

InputDriver* Input::driver() { return InputState::Current().driver.get(); }

Event<>& Input::OnInputProcessed() { return InputState::Current().processed; }

}  // namespace platform
