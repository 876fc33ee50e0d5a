/*
 * Turns joystick changes and button presses into timeline events stamped with game time. Two
 * subscriptions feed it, one raised after each Input phase and one for each press. Both handlers
 * add to timeline_ first and then call Append, which copies that newest event to the file if one
 * is open.
 */
#include "platform/input/InputRecorder.h"

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

namespace platform {

InputRecorder::InputRecorder() {
    onInput_ = Input::OnInputProcessed().Add([this] { AfterInput(); });
    onPress_ = EventSystem::OnButtonPressed().Add([this](Button& b) { Pressed(b); });
}

InputRecorder::~InputRecorder() = default;

std::string InputRecorder::NameOf(const Button& button) {
    const GameObject& go = button.gameObject();
    // The bare name will do if looking it up leads back to this same button; otherwise the names
    // of all parents are put in front.
    if (EventSystem::FindButton(go.name()) == &button) return go.name();
    std::string path = go.name();
    for (const Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

bool InputRecorder::OpenFile(const std::filesystem::path& file, std::string& error) {
    file_.close();
    // Closing a stream that has no file open sets its fail bit, so the state is cleared before
    // opening.
    file_.clear();
    file_.open(file, std::ios::binary | std::ios::trunc);
    file_ << timeline_.ToText();
    file_.flush();
    if (!file_) {
        error = file.string() + ": cannot be written";
        file_.close();
        return false;
    }
    return true;
}

void InputRecorder::Append() {
    if (!file_.is_open()) return;
    InputTimeline last;
    // Needs an event to have just been added: back() on an empty list is undefined.
    last.events.push_back(timeline_.events.back());
    std::string text = last.ToText();
    file_ << text.substr(text.find('\n') + 1);  // without the header line
    file_.flush();
}

void InputRecorder::AfterInput() {
    Joystick* j = Joystick::Current();
    Vector2 d = j ? j->Direction() : Vector2::zero();
    // An unchanged direction adds no event. No joystick counts as zero, so losing one in mid-push
    // records a release.
    if (d.x == last_.x && d.y == last_.y) return;
    last_ = d;
    timeline_.AddStick(EngineContext::Current().time().time, d);
    Append();
}

void InputRecorder::Pressed(Button& button) {
    timeline_.AddPress(EngineContext::Current().time().time, NameOf(button));
    Append();
}

}  // namespace platform
