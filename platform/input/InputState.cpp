/*
 * Runs the Input phase from a hook that lives as long as this object. The front end's writes
 * gather in pointerEdges and keys between frames; RunInputPhase then lets the driver fill frame_,
 * carries out its presses, replays the pointer edges and gives each joystick its input. wasHeld_
 * carries the last handled pointer state from frame to frame, and dragging_ remembers which
 * joystick the pointer holds.
 */
#include "platform/input/InputState.h"

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/input/Joystick.h"
#include "platform/ui/EventSystem.h"

namespace platform {

InputState::InputState() {
    hook_ = EngineContext::Current().AddHook(FramePhase::Input, [this] { RunInputPhase(); });
}

InputState::~InputState() {
    if (EngineContext* ctx = EngineContext::TryCurrent()) ctx->RemoveHook(hook_);
}

InputState& InputState::Current() { return EngineContext::Current().Get<InputState>(); }

void InputState::Unregister(Joystick& j, int& slot) {
    // Drops the drag target too, so later pointer moves do not reach a joystick that has left the
    // list.
    if (dragging_.get() == &j) dragging_.reset();
    joysticks_.Remove(slot);
}

void InputState::SetPointer(Vector2 position, bool held) {
    // Compared before pointerHeld is overwritten. Moves without a change of state are not queued;
    // just the latest position is kept.
    if (held != pointerHeld) pointerEdges.push_back({position, held});
    pointerPosition = position;
    pointerHeld = held;
}

void InputState::PointerDown(Vector2 position, const InputFrame& frame) {
    pointerPressed = true;
    PointerHit hit = EventSystem::Raycast(position);
    pointerOnUI_ = false;
    if (hit.button) {
        EventSystem::Click(*hit.button);
        pointerOnUI_ = true;
        return;
    }
    // The joystick takes what the UI above it leaves, including presses on its own graphics.
    Joystick* target = nullptr;
    for (Joystick* j : joysticks())
        if (hit.object ? hit.object->transform().IsChildOf(j->transform()) : j->ContainsScreenPoint(position)) {
            target = j;
            break;
        }
    // While the driver supplies a stick, a press on a joystick starts no drag.
    if (target && !frame.stick) {
        target->BeginDrag(position);
        dragging_ = Ref<Joystick>(target);
    } else {
        pointerOnUI_ = hit.hitUI();
    }
}

void InputState::PointerUp() {
    pointerReleased = true;
    if (Joystick* j = dragging_.get()) j->EndDrag();
    dragging_.reset();
    pointerOnUI_ = false;
}

void InputState::HandlePointer(const InputFrame& frame) {
    pointerPressed = pointerReleased = false;
    // The state written straight into pointerHeld (without SetPointer) counts as one more change.
    if (pointerHeld != (pointerEdges.empty() ? wasHeld_ : pointerEdges.back().held))
        pointerEdges.push_back({pointerPosition, pointerHeld});
    for (const PointerEdge& edge : pointerEdges) {
        // Skips an edge that repeats the state already handled. With wasHeld_ false, a queued
        // press and release both pass, so a tap within one frame sets both flags.
        if (edge.held == wasHeld_) continue;
        wasHeld_ = edge.held;
        if (edge.held)
            PointerDown(edge.position, frame);
        else
            PointerUp();
    }
    pointerEdges.clear();
    // On the frame of a press BeginDrag has already set the input from the press point, so moves
    // are followed from the next frame on.
    if (wasHeld_ && !pointerPressed)
        if (Joystick* j = dragging_.get()) j->Drag(pointerPosition);
}

void InputState::RunInputPhase() {
    frame_.time = EngineContext::Current().time().time;
    // frame_ is reused, so it is emptied first; a driver that wants to keep steering must set the
    // stick again each frame.
    frame_.stick.reset();
    frame_.presses.clear();
    frame_.pointerPresses.clear();
    if (driver) driver->Drive(frame_);
    for (const std::string& name : frame_.presses) EventSystem::PressButton(name);
    for (Vector2 p : frame_.pointerPresses) EventSystem::Press(p);

    HandlePointer(frame_);

    Vector2 keyboard = Input::KeyboardDirection();
    // Index walk: a click above may have enabled or disabled joysticks.
    for (std::size_t i = 0; i < joysticks_.size(); ++i) {
        Joystick* j = joysticks_.items()[i];
        if (frame_.stick) {
            // EndDrag zeroes the input, so it has to come before SetInput.
            if (j->isDragging()) j->EndDrag();
            j->SetInput(*frame_.stick);
        } else if (j->isDragging()) {
            // The drag set the input.
        } else {
            // With no key held this is zero, which also lets go of a direction set on an earlier
            // frame.
            j->SetInput(keyboard);
        }
    }
    if (frame_.stick) dragging_.reset();
    // Raised last so that listeners read the directions this frame ended up with.
    processed();
}

}  // namespace platform
