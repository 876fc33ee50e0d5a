#pragma once
// Per-context state of the input module: what the front end wrote, the driver, the joysticks, and the Input
// phase hook that turns them into joystick directions and button presses (see Input.h for the order).
#include <array>
#include <memory>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/input/InputDriver.h"
#include "platform/render/ComponentList.h"

namespace platform {

class Joystick;

class InputState {
public:
    InputState();
    ~InputState();
    InputState(const InputState&) = delete;
    InputState& operator=(const InputState&) = delete;

    static InputState& Current();

    // Front end input.
    Vector2 pointerPosition;
    bool pointerHeld = false;
    std::array<bool, static_cast<std::size_t>(KeyCode::Count)> keys{};
    // This frame's pointer edges (set by the Input phase).
    bool pointerPressed = false;
    bool pointerReleased = false;

    std::shared_ptr<InputDriver> driver;
    Event<> processed;

    const std::vector<Joystick*>& joysticks() const { return joysticks_.items(); }
    void Register(Joystick& j, int& slot) { joysticks_.Add(&j, slot); }
    void Unregister(Joystick& j, int& slot);

    // The Input phase (the hook calls it; tests may too).
    void RunInputPhase();

private:
    void HandlePointer(const InputFrame& frame);

    ComponentList<Joystick> joysticks_;
    Ref<Joystick> dragging_;
    bool wasHeld_ = false;
    bool pointerOnUI_ = false;
    InputFrame frame_;
    int hook_ = 0;
};

}  // namespace platform
