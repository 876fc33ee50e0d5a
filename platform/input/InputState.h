#pragma once
// Per-context state of the input module: what the front end wrote, the driver, the joysticks, and the Input
// phase hook that turns them into joystick directions and button presses (see Input.h for the order).
#include <array>
#include <memory>
#include <vector>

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

    // Front end input: the pointer as last written, and every change of its held state since the last Input
    // phase, in order, so a press and release inside one frame still click (SetPointer queues them).
    struct PointerEdge {
        Vector2 position;
        bool held;
    };
    Vector2 pointerPosition;
    bool pointerHeld = false;
    std::vector<PointerEdge> pointerEdges;
    void SetPointer(Vector2 position, bool held);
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
    void PointerDown(Vector2 position, const InputFrame& frame);
    void PointerUp();

    ComponentList<Joystick> joysticks_;
    Ref<Joystick> dragging_;
    bool wasHeld_ = false;
    bool pointerOnUI_ = false;
    InputFrame frame_;
    int hook_ = 0;
};

}  // namespace platform
