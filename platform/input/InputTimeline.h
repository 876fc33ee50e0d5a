#pragma once
// A timeline of joystick directions and button presses at game times: what `dunmere --input FILE` plays and
// `--record-input FILE` writes, so a play-through can be replayed headless frame for frame.
//
// The file is plain UTF-8 text, one event per line, in order of time:
//
//   # a comment: the whole line is ignored, as are blank lines
//   1.25 stick 0.0 1.0     from 1.25 s of game time the joystick reads (0, 1): x right, y up, each in -1..1
//   2.50 press PlayButton  at 2.5 s press the button whose object is named PlayButton
//   3.00 press UITown/Upgrade/ExitButton   a path picks one of several buttons of the same name
//   3.50 press BuyButton[1]  "[N]" picks the N-th (from 0) of the buttons of that name in drawing order
//   4.00 stick 0 0         release the stick
//
// Times are game seconds since the run started (Time.time at the start of a frame), >= 0 and never decreasing.
// An event plays on the first frame whose time is at or after the event's (within 0.0001 s, the precision the
// recorder writes times with). A stick holds until the next stick event; before the first one it reads zero.
// Press names run to the end of the line (spaces allowed, trimmed at both ends). A line that does not read is
// an error naming its number ("timeline.txt:3: ..."), and nothing of the file is played.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Vector.h"

namespace platform {

struct InputEvent {
    enum class Kind { Stick, Press };
    Kind kind = Kind::Stick;
    double time = 0;     // game seconds
    Vector2 stick;       // Stick
    std::string button;  // Press: object name or path
    int line = 0;        // where it was read (0 when made in code)
};

class InputTimeline {
public:
    std::vector<InputEvent> events;

    // `source` names the text in error messages (a file name).
    static bool Parse(std::string_view text, InputTimeline& out, std::string& error, std::string_view source = "");
    static bool Load(const std::filesystem::path& file, InputTimeline& out, std::string& error);

    std::string ToText() const;
    bool Save(const std::filesystem::path& file, std::string& error) const;

    void AddStick(double time, Vector2 direction);
    void AddPress(double time, std::string button);

    // The tolerance of event times against frame times, seconds.
    static constexpr double kTimeTolerance = 1e-4;
};

}  // namespace platform
