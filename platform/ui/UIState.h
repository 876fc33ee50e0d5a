#pragma once
// Per-context state of the UI module: the enabled canvases, the walk that lists every element of the active
// canvases in drawing order (for the front end and the event system), and the screen-resize subscription that
// lays canvases out again.
//
// Drawing an element (the front end): its four corners are RectTransform::WorldCornersOf (screen pixels on a
// screen-space canvas, world units on a world-space one); an Image draws its sprite (Sprite::texture) over
// GetDrawRect where IsFilledAt holds; a Text draws GetLayout()'s glyphs (CharacterInfo::face and glyphIndex name
// the glyph to rasterise, a tinted glyph takes its own colour); the colour is the graphic's colour, times the
// currentTint() of the button it belongs to (every graphic of the button, its label too), with alpha times the
// element's alpha.
#include <vector>

#include "platform/core/Event.h"
#include "platform/render/ComponentList.h"
#include "platform/ui/Rect.h"

namespace platform {

class Button;
class Canvas;
class Graphic;
class Transform;

// One element of an active canvas as the UI walk found it.
struct UIElement {
    Transform* transform = nullptr;
    Graphic* graphic = nullptr;  // what is drawn here (null: a button without a graphic of its own)
    Button* button = nullptr;    // the button a press here reaches: on this object or the nearest above
    bool ownButton = false;      // `button` sits on this very object
    Canvas* canvas = nullptr;    // the root canvas
    float alpha = 1;             // product of the canvas groups' alphas (times the graphic's own colour alpha)
    bool interactable = true;    // canvas groups allow pressing buttons here
    bool blocksRaycasts = true;  // canvas groups let presses hit this element at all
    int sortingOrder = 0;
    Rect rect;                // the element's rectangle in its own space (RectTransform::rect)
    bool screenSpace = true;  // on a canvas drawn on the screen (world positions are pixels)
};

class UIState {
public:
    UIState();
    ~UIState();
    UIState(const UIState&) = delete;
    UIState& operator=(const UIState&) = delete;

    static UIState& Current();

    const std::vector<Canvas*>& canvases() const { return canvases_.items(); }
    void Register(Canvas& c, int& slot) { canvases_.Add(&c, slot); }
    void Unregister(Canvas&, int& slot) { canvases_.Remove(slot); }

    // Every element (graphics, and buttons without one) of the active, enabled canvases, first drawn first:
    // by sorting order, then canvases in creation order, then hierarchy order (depth first, siblings in order).
    // Layout is brought up to date on the way. `out` is cleared first; keep it to reuse its memory.
    void Collect(std::vector<UIElement>& out);

    // Raised after a button took a press through the event system (input recorders listen).
    Event<Button&> buttonPressed;

    std::vector<UIElement>& scratch() { return scratch_; }

private:
    std::vector<UIElement> scratch_;
    ComponentList<Canvas> canvases_;
    std::vector<Canvas*> sorted_;
    Subscription onResize_;
};

}  // namespace platform
