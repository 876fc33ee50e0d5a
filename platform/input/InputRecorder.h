#pragma once
// Records what the player did into an input timeline while it lives: the joystick's direction whenever it
// changes (read after each Input phase) and every button pressed through the event system, by the button's
// object name (its path from the scene root when the name alone would find another button first). Playing
// the result back (InputTimelinePlayer) steers the same way frame for frame.
//
// With a file opened (OpenFile), every event is also appended to it and flushed as it happens, so a run that
// is killed keeps everything recorded up to then.
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Event.h"
#include "platform/input/InputTimeline.h"

namespace platform {

class Button;

class InputRecorder {
public:
    // Starts recording in the current engine context.
    InputRecorder();
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    const InputTimeline& timeline() const { return timeline_; }
    bool Save(const std::filesystem::path& file, std::string& error) const { return timeline_.Save(file, error); }
    // Writes what is recorded so far to `file` and appends every later event; false (with `error`) when the
    // file cannot be written.
    bool OpenFile(const std::filesystem::path& file, std::string& error);

    // The name a press of `button` is recorded under.
    static std::string NameOf(const Button& button);

private:
    void AfterInput();
    void Pressed(Button& button);
    void Append();

    InputTimeline timeline_;
    Vector2 last_;
    Subscription onInput_;
    Subscription onPress_;
    std::ofstream file_;
};

}  // namespace platform
