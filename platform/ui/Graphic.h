#pragma once
// Base of what a canvas draws (images, texts): a colour and whether presses hit it. The front end draws the
// graphics of active canvases in the order UIState::Collect gives, with the alpha of their canvas groups.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Rect.h"

namespace platform {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    // Presses hit this graphic (and the button it belongs to); decorations over buttons should turn it off.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool r) { raycastTarget_ = r; }

    RectTransform* rectTransform() const;
    // The nearest canvas above (or on) the object; null outside any canvas.
    Canvas* canvas() const;
    Rect GetScreenRect() const;
    // colour alpha times the alphas of the enabled canvas groups above.
    float EffectiveAlpha() const;

    template <class Self>
    static std::vector<FieldInfo> GraphicFields() {
        return {MakeField<Self>("color", &Graphic::color_), MakeField<Self>("raycastTarget", &Graphic::raycastTarget_)};
    }

protected:
    Graphic() = default;

private:
    Color color_ = Color::white();
    bool raycastTarget_ = true;
};

}  // namespace platform
