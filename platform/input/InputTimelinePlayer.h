#pragma once
// Plays an input timeline as the input driver: each frame, in the Input phase, the events whose time has come
// are applied (see InputTimeline.h for the timing rule); the stick holds between stick events, so the joystick
// reads the timeline's direction on every frame of the run. A press of a button that is not there or cannot be
// pressed is logged with the timeline's line and skipped.
//   platform::Input::SetDriver(std::make_shared<platform::InputTimelinePlayer>(std::move(timeline)));
#include <cstddef>

#include "platform/input/InputDriver.h"
#include "platform/input/InputTimeline.h"

namespace platform {

class InputTimelinePlayer : public InputDriver {
public:
    explicit InputTimelinePlayer(InputTimeline timeline);

    void Drive(InputFrame& frame) override;

    bool finished() const { return next_ >= timeline_.events.size(); }
    // Events applied so far.
    std::size_t played() const { return next_; }
    const InputTimeline& timeline() const { return timeline_; }

private:
    InputTimeline timeline_;
    std::size_t next_ = 0;
    Vector2 stick_;
};

}  // namespace platform
