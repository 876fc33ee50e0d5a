/*
 * Finds the button that a screen point or a name refers to and clicks it. Presses by point and by
 * name meet in Raycast, which walks the elements UIState collects, and in Click, which raises the
 * event. FindButton and Raycast refill the same scratch vector, so a list from one must not be in
 * use while the other runs; PressButton calls them in turn and keeps only the Button pointer in
 * between.
 */
#include "platform/ui/EventSystem.h"

#include <charconv>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIState.h"

namespace platform {

namespace {

// A plain name must equal the object's own name. A path is matched from its last segment up: for
// "Upgrade/ExitButton" the object must be ExitButton and its direct parent Upgrade, and nothing
// above Upgrade is looked at.
bool NameMatches(const GameObject& go, std::string_view name) {
    if (name.find('/') == std::string_view::npos) return go.name() == name;
    // A path: compare segment by segment from the object upwards.
    const Transform* t = &go.transform();
    std::string_view rest = name;
    while (!rest.empty()) {
        // The hierarchy ended before the path did.
        if (!t) return false;
        std::size_t slash = rest.rfind('/');
        std::string_view segment = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
        if (t->gameObject().name() != segment) return false;
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(0, slash);
        t = t->parent();
    }
    return true;
}

// Splits a trailing "[N]" off `name`; nothing when there is none.
std::optional<std::size_t> TakeIndex(std::string_view& name) {
    // `name` is shortened only on success: "Buy[1]" gives 1 and leaves "Buy". For "[1]", "Buy[]",
    // "Buy[1x]" or a number too large for size_t nothing is taken, and the brackets stay part of
    // the name.
    if (name.size() < 3 || name.back() != ']') return std::nullopt;
    std::size_t open = name.rfind('[');
    if (open == std::string_view::npos || open == 0 || open + 1 == name.size() - 1) return std::nullopt;
    std::size_t index = 0;
    auto [end, ec] = std::from_chars(name.data() + open + 1, name.data() + name.size() - 1, index);
    if (ec != std::errc() || end != name.data() + name.size() - 1) return std::nullopt;
    name = name.substr(0, open);
    return index;
}

bool Pressable(const UIElement& e) { return e.button && e.interactable && e.button->IsInteractable(); }

}  // namespace

PointerHit EventSystem::Raycast(Vector2 screenPoint) {
    UIState& ui = UIState::Current();
    std::vector<UIElement>& elements = ui.scratch();
    ui.Collect(elements);
    PointerHit hit;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        const UIElement& e = *it;
        if (!e.blocksRaycasts || !e.screenSpace) continue;
        // Graphics take presses when they are raycast targets; a button's own rectangle always does.
        bool target = e.graphic ? e.graphic->raycastTarget() : e.ownButton;
        if (!target || !e.rect.Contains(RectTransform::LocalPointOf(*e.transform, screenPoint))) continue;
        if (e.button) {
            if (!Pressable(e)) continue;  // a disabled button lets the press through
            hit.button = e.button;
            hit.object = &e.button->gameObject();
            return hit;
        }
        hit.object = &e.transform->gameObject();
        return hit;
    }
    return hit;
}

bool EventSystem::Click(Button& button) {
    // Listeners hear only of clicks the button accepted, and only once its own Click has returned.
    if (!button.Click()) return false;
    UIState::Current().buttonPressed(button);
    return true;
}

Button* EventSystem::Press(Vector2 screenPoint) {
    PointerHit hit = Raycast(screenPoint);
    if (hit.button && Click(*hit.button)) return hit.button;
    return nullptr;
}

Button* EventSystem::FindButton(std::string_view name) {
    UIState& ui = UIState::Current();
    std::vector<UIElement>& elements = ui.scratch();
    ui.Collect(elements);
    if (std::optional<std::size_t> index = TakeIndex(name)) {
        // "Name[2]": the third of the buttons of that name on screen, in the order they are drawn (the order of
        // the hierarchy), so a timeline can pick one row of a list.
        std::size_t seen = 0;
        // `seen` goes up only on a match, because && stops earlier otherwise: for "Buy[1]" the
        // first match compares 0 and moves on, the second compares 1 and is returned.
        for (const UIElement& e : elements)
            if (e.ownButton && NameMatches(e.button->gameObject(), name) && seen++ == *index) return e.button;
        // An index past the last match ends here; the search outside the canvases is only for
        // names without one.
        return nullptr;
    }
    Button* found = nullptr;
    // Topmost first. A pressable match wins at once; failing that the topmost match is kept, so
    // PressButton can tell a locked button from one that does not exist.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it)
        if (it->ownButton && NameMatches(it->button->gameObject(), name)) {
            if (Pressable(*it)) return it->button;
            if (!found) found = it->button;
        }
    if (found) return found;
    // Buttons outside any active canvas cannot be pressed by a finger, but are still found.
    for (const auto& go : EngineContext::Current().scene().objects())
        if (go->activeInHierarchy() && NameMatches(*go, name))
            if (Button* b = go->GetComponent<Button>()) return b;
    return nullptr;
}

bool EventSystem::PressButton(std::string_view name) {
    // FindButton cuts the index off its own copy of the view, so the warnings below still show the
    // name as it was asked for.
    Button* button = FindButton(name);
    if (!button) {
        Debug::LogWarning("EventSystem: no active button named '" + std::string(name) + "'");
        return false;
    }
    if (!button->IsInteractable()) {
        Debug::LogWarning("EventSystem: button '" + std::string(name) + "' is not interactable");
        return false;
    }
    const Canvas* canvas = button->GetComponentInParent<Canvas>();
    Rect r = RectTransform::ScreenRectOf(button->transform());
    // Without a screen-space canvas or a rectangle with an area there is no point for Raycast to
    // test, so the check for cover is skipped.
    if (!canvas || !canvas->isScreenSpace() || r.width <= 0 || r.height <= 0) return Click(*button);
    PointerHit hit = Raycast(r.center());
    if (hit.button != button) {
        Debug::LogWarning("EventSystem: button '" + std::string(name) + "' is covered by '" +
                          (hit.object ? hit.object->name() : std::string("nothing that takes presses")) + "'");
        return false;
    }
    return Click(*button);
}

Event<Button&>& EventSystem::OnButtonPressed() { return UIState::Current().buttonPressed; }

}  // namespace platform
