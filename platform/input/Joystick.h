#pragma once
// The on-screen joystick: a 2D direction (x right, y up, length at most 1) from a pointer dragged away from the
// point where it went down, with a dead zone and a handle range. The same processing applies to the keyboard's
// direction and to a driver's stick, so all three feel alike.
//
// Kinds: Fixed (the stick's centre stays where the background is), Floating (the centre is where the pointer
// went down; the background appears there while dragging), Dynamic (floating, and the centre follows a pointer
// dragged beyond moveThreshold radii). The drag area is the joystick's own rectangle when it has a RectTransform
// with a size, else the whole screen. The radius is half the background's width when a background is set, else
// `radius`; both in canvas units (screen pixels times the canvas scale).
//
// Processing of an input vector v (in radii): axis options zero the locked axis; |v| at or below the dead zone
// gives zero; above 1 it is normalised.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/math/Vector.h"

namespace platform {

class RectTransform;

enum class JoystickType { Fixed = 0, Floating = 1, Dynamic = 2 };
enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };

class Joystick : public Component {
public:
    Joystick() = default;
    ~Joystick() override;

    JoystickType joystickType = JoystickType::Floating;
    AxisOptions axisOptions = AxisOptions::Both;
    float deadZone = 0;             // radii, 0..1
    float handleRange = 1;          // how far the handle travels, in radii, > 0
    float moveThreshold = 1;        // Dynamic: radii the pointer may go before the centre follows, >= 0
    float radius = 150;             // canvas units, > 0; used without a background
    Ref<RectTransform> background;  // optional: shown where the stick is centred
    Ref<RectTransform> handle;      // optional: child of the background, moved with the input

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }
    bool isDragging() const { return dragging_; }
    // Screen pixels where the stick is centred (the last press point for floating kinds).
    Vector2 centre() const { return centre_; }

    // The joystick the game steers with: the first enabled one of an active object, or null.
    static Joystick* Current();

    // Pointer events (the input module calls these; tests may too). Positions are screen pixels.
    bool ContainsScreenPoint(Vector2 p) const;
    void BeginDrag(Vector2 p);
    void Drag(Vector2 p);
    void EndDrag();
    // Sets the input from a vector in radii (keyboard, driver), processed as a drag would be.
    void SetInput(Vector2 v);

    // Screen pixels per radius.
    float RadiusInPixels() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector2 Process(Vector2 v) const;
    void PlaceHandle();

    Vector2 input_;
    Vector2 centre_;
    bool dragging_ = false;
    int slot_ = -1;
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::JoystickType> {
    static constexpr std::pair<const char*, platform::JoystickType> list[] = {
        {"Fixed", platform::JoystickType::Fixed},
        {"Floating", platform::JoystickType::Floating},
        {"Dynamic", platform::JoystickType::Dynamic},
    };
    static constexpr const std::pair<const char*, platform::JoystickType>* names = list;
    static constexpr std::size_t count = 3;
};

template <>
struct platform::EnumNames<platform::AxisOptions> {
    static constexpr std::pair<const char*, platform::AxisOptions> list[] = {
        {"Both", platform::AxisOptions::Both},
        {"Horizontal", platform::AxisOptions::Horizontal},
        {"Vertical", platform::AxisOptions::Vertical},
    };
    static constexpr const std::pair<const char*, platform::AxisOptions>* names = list;
    static constexpr std::size_t count = 3;
};
