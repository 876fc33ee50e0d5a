#pragma once
// A driver that tests of game code set by hand: the stick holds until changed, presses go out on the next frame.
//   auto driver = std::make_shared<platform::DirectInputDriver>();
//   platform::Input::SetDriver(driver);
//   driver->stick = platform::Vector2{0, 1};
//   driver->Press("PlayButton");
#include <optional>
#include <string>
#include <vector>

#include "platform/input/InputDriver.h"

namespace platform {

class DirectInputDriver : public InputDriver {
public:
    std::optional<Vector2> stick;
    void Press(std::string buttonName) { pending_.push_back(std::move(buttonName)); }
    void PressAt(Vector2 screenPoint) { pendingPoints_.push_back(screenPoint); }

    void Drive(InputFrame& frame) override {
        frame.stick = stick;
        frame.presses.insert(frame.presses.end(), pending_.begin(), pending_.end());
        frame.pointerPresses.insert(frame.pointerPresses.end(), pendingPoints_.begin(), pendingPoints_.end());
        pending_.clear();
        pendingPoints_.clear();
    }

private:
    std::vector<std::string> pending_;
    std::vector<Vector2> pendingPoints_;
};

}  // namespace platform
