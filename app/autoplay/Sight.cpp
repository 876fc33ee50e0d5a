/*
 * Takes a snapshot of what is drawn: widgets on the screen, texts standing in the world as signs,
 * and meshes as things with world boxes. Look refills all three lists, and the lookups then search
 * them by the end of a path or by text. The pointers they return lead into those lists, so they
 * hold only until the next Look. Paths come from a table that outlives the snapshots and is
 * checked once per object and look. ReadAmount stands apart and turns a written price into a
 * number.
 */
#include "app/autoplay/Sight.h"

#include <cctype>
#include <cstdlib>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderState.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIState.h"

namespace dunmere::autoplay {

namespace {

std::string_view LastName(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Matches whole path parts only: "Hud/Shop/Buy" ends with "Buy" and with "Shop/Buy", but not with
// "uy". The length test comes first because the subtractions after it would wrap around on a
// shorter path.
bool EndsWithPath(std::string_view path, std::string_view suffix) {
    if (path.size() < suffix.size() || path.substr(path.size() - suffix.size()) != suffix) return false;
    return path.size() == suffix.size() || path[path.size() - suffix.size() - 1] == '/';
}

// The world box of a drawn mesh: its vertices' box (kept per mesh, the meshes do not change) through the
// object's transform, as a centre and the absolute sum of the turned half sizes.
void WorldBox(const platform::Renderer& r, platform::Vector3& lo, platform::Vector3& hi) {
    static std::unordered_map<const platform::Mesh*, std::pair<platform::Vector3, platform::Vector3>> boxes;
    const platform::Mesh& mesh = r.sharedMesh();
    // Most drawn meshes in a row are the same one (a dig site's cubes): look the table up only on a change.
    static const platform::Mesh* last = nullptr;
    // Kept between calls together with `last`. An insertion may invalidate iterators of this
    // table, but the only one is below and replaces `it` at once.
    static decltype(boxes)::iterator it;
    if (&mesh != last) {
        it = boxes.find(&mesh);
        last = &mesh;
    }
    if (it == boxes.end()) {
        std::pair<platform::Vector3, platform::Vector3> box;
        mesh.GetBounds(box.first, box.second);
        // Stored as centre and half size, the form the transform step needs, not as the two
        // corners.
        it = boxes.emplace(&mesh, std::make_pair((box.first + box.second) * 0.5f, (box.second - box.first) * 0.5f))
                 .first;
    }
    const platform::Matrix4x4& m = r.transform().localToWorldMatrix();
    const platform::Vector3 centre = m.MultiplyPoint(it->second.first), half = it->second.second;
    const auto abs = [](platform::Vector3 v) { return platform::Vector3{std::abs(v.x), std::abs(v.y), std::abs(v.z)}; };
    // Each half axis is turned on its own and its absolute parts are added, so the result encloses
    // the box at any angle. Half sizes 1, 0.5, 2 turned a quarter round y give a reach of 2, 0.5,
    // 1. At slanted angles the box is larger than the mesh.
    const platform::Vector3 reach = abs(m.MultiplyVector({half.x, 0, 0})) + abs(m.MultiplyVector({0, half.y, 0})) +
                                    abs(m.MultiplyVector({0, 0, half.z}));
    lo = centre - reach;
    hi = centre + reach;
}

}  // namespace

// Paths are built once per object and kept while its name and parent stay: most of the world stands still.
const std::string& Sight::PathOf(const platform::Transform& t) { return Entry(t).path; }

// Climbs to the root first, because an object's path is only as fresh as its parent's. The `look`
// stamp ends the climb at the first ancestor already checked in this look, so siblings share the
// work.
Sight::Named& Sight::Entry(const platform::Transform& t) {
    const platform::GameObject& go = t.gameObject();
    Named& e = paths_[go.GetInstanceID()];
    if (e.look == looks_) return e;
    const platform::Transform* parent = t.parent();
    const Named* above = parent ? &Entry(*parent) : nullptr;  // the table only grows here: `e` stays valid
    const uint64_t aboveVersion = above ? above->version : 0;
    const int parentId = parent ? parent->gameObject().GetInstanceID() : 0;
    // A rebuilt entry takes a new version, which its children compare with the one they were built
    // on. When A in A/B/C is renamed, A gets a new version, B sees the change and rebuilds, and C
    // follows.
    if (e.version == 0 || e.parent != parentId || e.aboveVersion != aboveVersion || e.name != go.name()) {
        e.parent = parentId;
        e.aboveVersion = aboveVersion;
        e.name = go.name();
        e.path = above ? above->path + '/' + go.name() : go.name();
        e.version = ++versions_;
    }
    e.look = looks_;
    return e;
}

std::string_view SeenWidget::name() const { return LastName(path); }
std::string_view SeenThing::name() const { return LastName(path); }

// True for descendants only, not for the path itself. The slash test keeps "Town/Shop2" from
// counting as under "Town/Shop".
bool SeenThing::Under(std::string_view ancestorPath) const {
    return path.size() > ancestorPath.size() && path.compare(0, ancestorPath.size(), ancestorPath) == 0 &&
           path[ancestorPath.size()] == '/';
}

void Sight::Look() {
    // Raised before any path is asked for; with the old number, Entry would take last look's paths
    // as already checked and miss renames and moves.
    ++looks_;
    // Forget the objects not seen for a while (destroyed ones among them).
    if (looks_ % 600 == 0) std::erase_if(paths_, [&](const auto& entry) { return entry.second.look + 600 < looks_; });
    time = platform::Time::time();
    frame = platform::Time::frameCount();
    auto& render = platform::RenderState::Current();
    screen = {static_cast<float>(render.screenWidth), static_cast<float>(render.screenHeight)};
    widgets.clear();
    things.clear();
    signs.clear();

    platform::Camera* camera = platform::Camera::main();
    // Without a camera the position and yaw keep their values from an earlier look, so `hasCamera`
    // has to be asked first.
    hasCamera = camera != nullptr;
    if (camera) {
        cameraPosition = camera->transform().position();
        cameraYaw = camera->transform().eulerAngles().y;
    }

    // The screen: everything the canvases draw that is not see-through; a button's label is what is written on it.
    auto& ui = platform::UIState::Current();
    std::vector<platform::UIElement>& elements = ui.scratch();
    ui.Collect(elements);
    // Holds positions in `widgets` rather than pointers, since the list may move in memory as it
    // grows.
    std::unordered_map<const platform::Button*, std::size_t> buttons;
    for (const platform::UIElement& e : elements) {
        auto* text = dynamic_cast<platform::Text*>(e.graphic);
        const float alpha = e.alpha * (e.graphic ? e.graphic->color().a : 1.0f);
        // Elements outside the screen have no place to tap, so only their readable text is kept,
        // with its position in the world.
        if (!e.screenSpace) {
            if (text && alpha > 0.05f && !text->text().empty())
                signs.push_back({PathOf(*e.transform), text->text(), e.transform->position()});
            continue;
        }
        // A see-through element is still kept when it carries a button itself, because an
        // invisible area can take taps.
        if (alpha <= 0.05f && !(e.button && e.ownButton)) continue;
        SeenWidget w;
        w.path = PathOf(*e.transform);
        w.rect = platform::RectTransform::ScreenRectOf(*e.transform);
        if (text) w.text = text->text();
        if (e.button && e.ownButton) {
            w.button = true;
            w.pressable = e.interactable && e.button->IsInteractable();
            buttons[e.button] = widgets.size();
        } else if (text && e.button) {
            // Texts below a button are joined to its label with spaces, so "Buy" and "50" read
            // "Buy 50". This works only for a button already listed, so it depends on the button
            // being collected before its texts. Each text also stays a widget of its own.
            auto it = buttons.find(e.button);
            if (it != buttons.end()) {
                std::string& label = widgets[it->second].text;
                if (!label.empty()) label += ' ';
                label += text->text();
            }
        }
        widgets.push_back(std::move(w));
    }

    // The world: every mesh drawn (the render state lists only enabled renderers of active objects).
    for (const platform::Renderer* r : render.renderers()) {
        // The boxes start empty and WorldBox fills them in place, before the next insertion can
        // move the element.
        SeenThing& t = things.emplace_back(SeenThing{PathOf(r->transform()), {}, r->transform().position(), {}, {}});
        WorldBox(*r, t.lo, t.hi);
    }
}

// Searches from the back, so among equal matches the one collected last wins; null when there is
// none.
const SeenWidget* Sight::Widget(std::string_view suffix) const {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (EndsWithPath(it->path, suffix)) return &*it;
    return nullptr;
}

// Finds the text anywhere in the joined label and does not look at `pressable`, which is left to
// the caller.
const SeenWidget* Sight::ButtonWithText(std::string_view text) const {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (it->button && it->text.find(text) != std::string::npos) return &*it;
    return nullptr;
}

// Skips buttons because their labels repeat the texts on them; the answer is the text's own
// widget, even if it is written on a button.
const SeenWidget* Sight::TextContaining(std::string_view text) const {
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (!it->button && it->text.find(text) != std::string::npos) return &*it;
    return nullptr;
}

std::vector<const SeenThing*> Sight::Things(std::string_view suffix) const {
    std::vector<const SeenThing*> out;
    for (const SeenThing& t : things)
        if (EndsWithPath(t.path, suffix)) out.push_back(&t);
    return out;
}

// Takes the first match in the order drawn meshes are listed, unlike the widget lookups, which
// take the last.
const SeenThing* Sight::Thing(std::string_view suffix) const {
    for (const SeenThing& t : things)
        if (EndsWithPath(t.path, suffix)) return &t;
    return nullptr;
}

// Reads the first number in the text and ignores whatever stands before it: "$1.25K" gives 1250,
// and "12/30" gives 12.
double ReadAmount(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && !std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    // No digit at all. Signs are skipped like other characters, so -1 cannot be mistaken for an
    // amount that was read.
    if (i == text.size()) return -1;
    std::string digits;
    while (i < text.size() && (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '.'))
        digits += text[i++];
    double value = std::strtod(digits.c_str(), nullptr);
    if (i < text.size()) {
        // The letter counts only directly after the number: "2.5M" is 2500000, while "3 K" stops
        // at the space and stays 3.
        switch (text[i]) {
            case 'K':
                value *= 1e3;
                break;
            case 'M':
                value *= 1e6;
                break;
            case 'B':
                value *= 1e9;
                break;
            case 'T':
                value *= 1e12;
                break;
            case 'Q':
                value *= 1e15;
                break;
            default:
                break;
        }
    }
    return value;
}

}  // namespace dunmere::autoplay
