/*
 * Works out a graphic's placement and opacity from components on its own object and its ancestors,
 * looked up again on each call.
 */
#include "platform/ui/Graphic.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace platform {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

Rect Graphic::GetScreenRect() const { return RectTransform::ScreenRectOf(transform()); }

float Graphic::EffectiveAlpha() const {
    float alpha = color_.a;
    std::vector<CanvasGroup*> groups;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        groups.clear();
        t->gameObject().GetComponents<CanvasGroup>(groups);
        bool stop = false;
        for (CanvasGroup* g : groups) {
            if (!g->enabled()) continue;
            alpha *= g->alpha();
            stop = stop || g->ignoreParentGroups();
        }
        // Stops only after the whole object is done, so its other enabled groups still count:
        // colour alpha 0.5 and group alpha 0.5 give 0.25.
        if (stop) break;
    }
    return alpha;
}

}  // namespace platform
