/*
 * Converts between timeline text and a list of events. Parse cuts the text into lines, takes words
 * off the front of each and checks them, and stops at the first bad line; Load feeds it a whole
 * file. ToText writes the same format back, and Save stores that text. The Add methods append
 * events made in code without checking them, so their callers must keep times from decreasing or
 * Parse will refuse the saved result.
 */
#include "platform/input/InputTimeline.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace platform {

namespace {

// Strips '\r' at the end as well, so files with Windows line endings read the same.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// The next space-separated word of `s` (which loses it).
std::string_view Word(std::string_view& s) {
    // Leading blanks go first, so "  stick 0 1" yields "stick" and leaves " 0 1". With no blank
    // left the whole rest is the word and s becomes empty; an empty s yields an empty word.
    s = Trim(s);
    std::size_t end = s.find_first_of(" \t");
    std::string_view w = s.substr(0, end);
    s = end == std::string_view::npos ? std::string_view() : s.substr(end);
    return w;
}

template <class T>
bool Number(std::string_view w, T& out) {
    if (w.empty()) return false;
    // from_chars does not accept a leading plus sign, so it is removed here.
    if (w.front() == '+') w.remove_prefix(1);
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    // The whole word must be used up, so "1.5x" fails, as does a number out of range. from_chars
    // also reads "inf" and "nan", which isfinite turns away.
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out);
}

std::string Format(double v, int precision) {
    char buf[64];
    // A negative precision asks for the shortest text that reads back to the same double.
    auto res = precision >= 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, precision)
                              : std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

std::string FormatFloat(float v) {
    // Negative zero compares equal to 0, so this replaces it with plain zero.
    if (v == 0) v = 0;  // no "-0"
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back to the same float
    return std::string(buf, res.ptr);
}

}  // namespace

bool InputTimeline::Parse(std::string_view text, InputTimeline& out, std::string& error, std::string_view source) {
    // Events gather in a local, so out keeps its old contents when a line fails.
    InputTimeline result;
    int lineNo = 0;
    double previous = 0;
    auto fail = [&](const std::string& message) {
        error = (source.empty() ? std::string("line ") : std::string(source) + ":") + std::to_string(lineNo) + ": " +
                message;
        return false;
    };
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // After the last line pos goes one past the size, which ends the loop. Text that ends in a
        // newline gives one more empty line, which is skipped.
        pos = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        std::string_view rest = Trim(line);
        // '#' counts only as the first character after blanks; further along it is ordinary text,
        // even in a button name.
        if (rest.empty() || rest.front() == '#') continue;
        std::string_view timeWord = Word(rest);
        InputEvent e;
        e.line = lineNo;
        if (!Number(timeWord, e.time)) return fail("'" + std::string(timeWord) + "' is not a time in seconds");
        if (e.time < 0) return fail("time " + std::string(timeWord) + " is negative");
        // Equal times are allowed, so several events can fall on the same frame; they keep their
        // order in the file.
        if (!result.events.empty() && e.time < previous)
            return fail("time " + std::string(timeWord) + " is before the previous event's " + Format(previous, -1));
        std::string_view kind = Word(rest);
        if (kind == "stick") {
            e.kind = InputEvent::Kind::Stick;
            // The two initialisers run from left to right, so x is taken before y.
            std::string_view xw = Word(rest), yw = Word(rest);
            if (!Number(xw, e.stick.x) || !Number(yw, e.stick.y))
                return fail("expected 'stick <x> <y>' with two numbers");
            // Each axis is checked by itself, so "1 1" passes although its length is 1.41; the
            // joystick normalises it later.
            if (std::fabs(e.stick.x) > 1 || std::fabs(e.stick.y) > 1)
                return fail("stick direction " + std::string(xw) + " " + std::string(yw) + " is outside -1..1");
            if (!Trim(rest).empty()) return fail("unexpected '" + std::string(Trim(rest)) + "' after the direction");
        } else if (kind == "press") {
            e.kind = InputEvent::Kind::Press;
            // Takes the rest of the line rather than one word, so names may contain spaces.
            e.button = std::string(Trim(rest));
            if (e.button.empty()) return fail("expected 'press <button name>'");
        } else {
            return fail("expected 'stick <x> <y>' or 'press <button name>' after the time, found '" +
                        std::string(kind) + "'");
        }
        previous = e.time;
        result.events.push_back(std::move(e));
    }
    out = std::move(result);
    error.clear();
    return true;
}

bool InputTimeline::Load(const std::filesystem::path& file, InputTimeline& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // An empty file is no error: it parses to a timeline without events.
    return Parse(ss.str(), out, error, file.string());
}

std::string InputTimeline::ToText() const {
    // The header starts with '#', so Parse skips it. It must stay a single line, because
    // InputRecorder::Append cuts the text at the first newline.
    std::string text = "# dunmere input timeline: <time> stick <x> <y> | <time> press <button>\n";
    for (const InputEvent& e : events) {
        // Four decimals move a time by at most about 0.00005 s: 1.23456 is written as 1.2346. That
        // is within kTimeTolerance, so the event still plays on the frame it was recorded on.
        text += Format(e.time, 4);
        if (e.kind == InputEvent::Kind::Stick)
            text += " stick " + FormatFloat(e.stick.x) + " " + FormatFloat(e.stick.y) + "\n";
        else
            text += " press " + e.button + "\n";
    }
    return text;
}

bool InputTimeline::Save(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = file.string() + ": cannot be written";
        return false;
    }
    out << ToText();
    // Flushed before the check, because a failed write may show up only when the buffer is written
    // out.
    out.flush();
    if (!out) {
        error = file.string() + ": writing failed";
        return false;
    }
    return true;
}

void InputTimeline::AddStick(double time, Vector2 direction) {
    InputEvent e;
    e.kind = InputEvent::Kind::Stick;
    e.time = time;
    e.stick = direction;
    events.push_back(std::move(e));
}

void InputTimeline::AddPress(double time, std::string button) {
    InputEvent e;
    e.kind = InputEvent::Kind::Press;
    e.time = time;
    e.button = std::move(button);
    events.push_back(std::move(e));
}

}  // namespace platform
