#pragma once
// What a person playing sees on one frame, read from what the engine draws and nothing else: the UI elements of
// the screen (texts, images and buttons with their screen rectangles and whether they look pressable), the drawn
// objects of the world with their world positions, and the texts of the signs standing in the world. The player
// inside the binary decides from this alone; it never reads game objects' state or the store.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/ui/Rect.h"

namespace platform {
class Transform;
}

namespace dunmere::autoplay {

// A UI element drawn on the screen.
struct SeenWidget {
    std::string path;        // object names from the canvas root, "GameUI/GameStart/PlayButton"
    std::string text;        // a text element's text; for a button, the texts drawn on it joined by a space
    platform::Rect rect;     // on the screen, pixels from the bottom-left
    bool button = false;     // a button (its own element)
    bool pressable = false;  // a button that looks pressable (not greyed out)

    std::string_view name() const;
    platform::Vector2 centre() const { return rect.center(); }
};

// A drawn object of the world (a mesh) or a sign's text standing in the world.
struct SeenThing {
    // Object names from the scene root, "World/Map0/Sites/Site0/Built/EntrancePad"; valid until the next look.
    std::string_view path;
    std::string text;  // signs only: the text shown
    platform::Vector3 position;
    platform::Vector3 lo, hi;  // meshes only: the box in the world that the drawn mesh fills

    std::string_view name() const;
    bool Under(std::string_view ancestorPath) const;  // the path starts with ancestorPath + "/"
};

struct Sight {
    double time = 0;  // game seconds
    int64_t frame = 0;
    platform::Vector2 screen;  // pixels
    bool hasCamera = false;
    platform::Vector3 cameraPosition;
    float cameraYaw = 0;  // degrees about the vertical axis: the stick's "up" points this way on the ground

    std::vector<SeenWidget> widgets;  // drawing order: later ones lie on top
    std::vector<SeenThing> things;
    std::vector<SeenThing> signs;

    // Reads the current frame (call in the Input phase or between frames).
    void Look();

    // The topmost widget whose path ends with `suffix` (a name or "Parent/Name").
    const SeenWidget* Widget(std::string_view suffix) const;
    // The topmost button showing `text` (a word of its label), pressable or not.
    const SeenWidget* ButtonWithText(std::string_view text) const;
    const SeenWidget* TextContaining(std::string_view text) const;
    // Every thing whose path ends with `suffix`.
    std::vector<const SeenThing*> Things(std::string_view suffix) const;
    const SeenThing* Thing(std::string_view suffix) const;

private:
    const std::string& PathOf(const platform::Transform& t);
    struct Named {
        int parent = 0;
        uint64_t aboveVersion = 0, version = 0;
        int64_t look = -1;
        std::string name, path;
    };
    Named& Entry(const platform::Transform& t);
    std::unordered_map<int, Named> paths_;  // by object instance
    int64_t looks_ = 0;
    uint64_t versions_ = 0;
};

// "1.2K" -> 1200, "$ 350" -> 350, "Level 3 / 10 $" -> 3: the first number of a text, with the short suffixes.
// -1 when there is none.
double ReadAmount(std::string_view text);

}  // namespace dunmere::autoplay
