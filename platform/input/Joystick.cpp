/*
 * Turns a pointer drag, or a vector from the keyboard or driver, into the direction the game
 * reads. BeginDrag fixes the centre, Drag measures the pointer from it in radii, and EndDrag
 * returns to zero; SetInput skips the geometry. Both routes pass through Process and then
 * PlaceHandle, so input_ and the handle stay in step. A joystick takes part while it is registered
 * with InputState, from OnEnable to OnDisable.
 */
#include "platform/input/Joystick.h"

#include <cmath>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/InputState.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace platform {

Joystick::~Joystick() {
    // slot_ starts at -1, so a joystick that was never enabled has nothing to undo. The context or
    // its input state may already be gone at shutdown, hence the null checks.
    if (slot_ >= 0)
        if (EngineContext* ctx = EngineContext::TryCurrent())
            if (InputState* state = ctx->Find<InputState>()) state->Unregister(*this, slot_);
}

void Joystick::OnEnable() {
    InputState::Current().Register(*this, slot_);
    // Floating kinds hide the background until a drag begins. One that contains the joystick
    // itself is left alone, as hiding it would take the joystick along.
    if (joystickType != JoystickType::Fixed)
        if (RectTransform* bg = background.get(); bg && !transform().IsChildOf(bg->transform()))
            bg->gameObject().SetActive(false);
}

void Joystick::OnDisable() {
    InputState::Current().Unregister(*this, slot_);
    dragging_ = false;
    input_ = Vector2::zero();
}

Joystick* Joystick::Current() {
    InputState& s = InputState::Current();
    return s.joysticks().empty() ? nullptr : s.joysticks().front();
}

float Joystick::RadiusInPixels() const {
    float r = radius;
    if (RectTransform* bg = background.get()) r = RectTransform::SizeOf(bg->transform()).x / 2;
    const Canvas* canvas = GetComponentInParent<Canvas>();
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // A background 300 units wide at scale 2 gives 150 * 2 = 300 pixels. The lower bound keeps the
    // division in Drag from dividing by zero.
    return std::max(1e-3f, r * scale);
}

bool Joystick::ContainsScreenPoint(Vector2 p) const {
    if (GetComponent<RectTransform>()) {
        Vector2 size = RectTransform::SizeOf(transform());
        if (size.x > 0 && size.y > 0) return RectTransform::ContainsScreenPoint(transform(), p);
    }
    // Left and bottom edges count as inside, right and top edges do not.
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(Screen::width()) &&
           p.y < static_cast<float>(Screen::height());
}

Vector2 Joystick::Process(Vector2 v) const {
    // The locked axis is dropped before the length is measured. With Horizontal and a dead zone of
    // 0.2, (0.1, 0.9) becomes (0.1, 0) and so gives zero.
    if (axisOptions == AxisOptions::Horizontal) v.y = 0;
    if (axisOptions == AxisOptions::Vertical) v.x = 0;
    float m = v.magnitude();
    // Lengths above the dead zone are not rescaled: with 0.2, an input of 0.25 stays 0.25.
    if (m <= deadZone) return Vector2::zero();
    if (m > 1) return v / m;
    return v;
}

void Joystick::PlaceHandle() {
    if (RectTransform* h = handle.get()) {
        float r = RadiusInPixels();
        const Canvas* canvas = GetComponentInParent<Canvas>();
        float scale = canvas ? canvas->scaleFactor() : 1.0f;
        // Dividing by scale turns pixels back into canvas units: input 0.5, r 300, scale 2 and
        // range 1 move the handle 75 units.
        h->SetAnchoredPosition(input_ * (r / scale) * handleRange);
    }
}

void Joystick::BeginDrag(Vector2 p) {
    dragging_ = true;
    if (joystickType == JoystickType::Fixed) {
        if (RectTransform* bg = background.get()) {
            Vector3 c = bg->transform().position();
            centre_ = {c.x, c.y};
        } else if (GetComponent<RectTransform>()) {
            centre_ = RectTransform::ScreenRectOf(transform()).center();
        } else {
            centre_ = {static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2};
        }
    } else {
        centre_ = p;
        if (RectTransform* bg = background.get()) {
            bg->gameObject().SetActive(true);
            // The background keeps its own z; only x and y follow the press.
            Vector3 at = bg->transform().position();
            bg->transform().SetPosition({p.x, p.y, at.z});
        }
    }
    // A floating stick starts at zero here, since p is its centre. A Fixed one deflects at once
    // when pressed away from its centre. dragging_ must already be set, or Drag returns early.
    Drag(p);
}

void Joystick::Drag(Vector2 p) {
    if (!dragging_) return;
    float r = RadiusInPixels();
    Vector2 raw = (p - centre_) / r;
    if (joystickType == JoystickType::Dynamic) {
        float m = raw.magnitude();
        // With threshold 1, r 100 and the pointer 150 pixels away, m is 1.5: the centre moves 50
        // pixels and raw has length 1 again. As the threshold is at least 0, m is above zero when
        // it divides.
        if (m > moveThreshold) {
            // The centre follows the pointer so that it stays moveThreshold radii away.
            Vector2 shift = raw / m * ((m - moveThreshold) * r);
            centre_ += shift;
            raw = (p - centre_) / r;
            if (RectTransform* bg = background.get()) {
                Vector3 at = bg->transform().position();
                bg->transform().SetPosition({centre_.x, centre_.y, at.z});
            }
        }
    }
    input_ = Process(raw);
    PlaceHandle();
}

void Joystick::EndDrag() {
    dragging_ = false;
    input_ = Vector2::zero();
    // Comes after the input is cleared, so the handle goes back to the middle.
    PlaceHandle();
    if (joystickType != JoystickType::Fixed)
        if (RectTransform* bg = background.get(); bg && !transform().IsChildOf(bg->transform()))
            bg->gameObject().SetActive(false);
}

// Leaves dragging_ alone; the Input phase ends a drag first or does not call this for a dragged
// joystick.
void Joystick::SetInput(Vector2 v) {
    input_ = Process(v);
    PlaceHandle();
}

}  // namespace platform

// Lists the settings only; input_, centre_, dragging_ and slot_ are run-time state and stay out.
DUNMERE_COMPONENT(platform::Joystick, FIELD(joystickType), FIELD(axisOptions), FIELD(deadZone), FIELD(handleRange),
                  FIELD(moveThreshold), FIELD(radius), FIELD(background), FIELD(handle));
