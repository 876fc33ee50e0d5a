/*
 * Feeds a timeline into the Input phase. next_ marks the first event not yet applied and moves
 * only forward, so events must be in order of time.
 */
#include "platform/input/InputTimelinePlayer.h"

#include "platform/core/Debug.h"
#include "platform/ui/EventSystem.h"

namespace platform {

InputTimelinePlayer::InputTimelinePlayer(InputTimeline timeline) : timeline_(std::move(timeline)) {}

void InputTimelinePlayer::Drive(InputFrame& frame) {
    while (next_ < timeline_.events.size() &&
           timeline_.events[next_].time <= frame.time + InputTimeline::kTimeTolerance) {
        const InputEvent& e = timeline_.events[next_++];
        if (e.kind == InputEvent::Kind::Stick) {
            stick_ = e.stick;
        } else if (EventSystem::FindButton(e.button)) {
            frame.presses.push_back(e.button);
        } else {
            Debug::LogWarning("Input timeline line " + std::to_string(e.line) + ": no active button '" + e.button +
                              "' at " + std::to_string(frame.time) + " s; press skipped");
        }
    }
    // Set on every frame, even before the first stick event, so keyboard and pointer drags never
    // steer during playback.
    frame.stick = stick_;
}

}  // namespace platform
