#pragma once
// Steers the game in place of (or on top of) the pointer and keyboard: tests, the autoplay player and input
// timelines. The input module calls the driver once a frame at the start of the Input phase, before it reads
// the pointer and keyboard, and applies what the driver asked for in the same phase.
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector.h"

namespace platform {

struct InputFrame {
    double time = 0;                      // game seconds at the start of this frame
    std::optional<Vector2> stick;         // set: the joystick's input this frame (pointer and keyboard are ignored)
    std::vector<std::string> presses;     // buttons to press, by object name or path, in order
    std::vector<Vector2> pointerPresses;  // presses at screen points (pixels from the bottom-left)
};

class InputDriver {
public:
    virtual ~InputDriver() = default;
    virtual void Drive(InputFrame& frame) = 0;
};

}  // namespace platform
