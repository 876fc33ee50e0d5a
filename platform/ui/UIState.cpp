#include "platform/ui/UIState.h"

#include <algorithm>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform {

namespace {

struct WalkState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    int sortingOrder = 0;
    Button* button = nullptr;
    Rect parentRect;
    bool screenSpace = true;
};

// Exact types are told apart by their type id; only other types (derived graphics and buttons) pay for a
// dynamic cast. The walk visits every element every frame the front end draws.
void Walk(Transform& t, WalkState state, Canvas* root, std::vector<UIElement>& out) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    Graphic* graphic = nullptr;
    Button* ownButton = nullptr;
    RectTransform* rect = nullptr;
    Canvas* canvas = nullptr;
    for (const auto& c : go.components()) {
        Component* comp = c.get();
        const std::type_info& type = typeid(*comp);
        if (type == typeid(Transform)) continue;
        if (type == typeid(RectTransform)) {
            rect = static_cast<RectTransform*>(comp);
            continue;
        }
        if (type == typeid(Canvas)) {
            canvas = static_cast<Canvas*>(comp);
            continue;
        }
        // A disabled button still marks its element as a button (one that cannot be pressed, so presses pass
        // through it); other disabled components have no effect.
        Button* b = type == typeid(Button) ? static_cast<Button*>(comp) : nullptr;
        if (!b && type != typeid(Image) && type != typeid(Text) && type != typeid(CanvasGroup))
            b = dynamic_cast<Button*>(comp);
        if (b) {
            if (!ownButton) ownButton = b;
            continue;
        }
        if (!comp->enabled()) continue;
        if (type == typeid(CanvasGroup)) {
            auto* g = static_cast<CanvasGroup*>(comp);
            if (g->ignoreParentGroups()) {
                state.alpha = g->alpha();
                state.interactable = g->interactable();
                state.blocksRaycasts = g->blocksRaycasts();
            } else {
                state.alpha *= g->alpha();
                state.interactable = state.interactable && g->interactable();
                state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts();
            }
            continue;
        }
        Graphic* gr =
            type == typeid(Image) || type == typeid(Text) ? static_cast<Graphic*>(comp) : dynamic_cast<Graphic*>(comp);
        if (gr && !graphic) graphic = gr;
    }
    // This element's rectangle, from its parent's (no walk up the hierarchy).
    Rect own;
    if (canvas == root) {
        Vector2 size = root->size();
        own = {-size.x / 2, -size.y / 2, size.x, size.y};
        if (!root->isScreenSpace() && rect) own = rect->RectIn({});
    } else if (rect) {
        rect->SyncIn(state.parentRect);
        own = rect->RectIn(state.parentRect);
    } else {
        own = RectTransform::DefaultRect();
    }
    if (canvas && canvas != root && canvas->enabled() && canvas->overrideSorting())
        state.sortingOrder = canvas->sortingOrder();
    if (ownButton) state.button = ownButton;
    if (graphic || ownButton) {
        UIElement e;
        e.transform = &t;
        e.graphic = graphic;
        e.button = state.button;
        e.ownButton = ownButton != nullptr;
        e.canvas = root;
        e.alpha = state.alpha;
        e.interactable = state.interactable;
        e.blocksRaycasts = state.blocksRaycasts;
        e.sortingOrder = state.sortingOrder;
        e.rect = own;
        e.screenSpace = state.screenSpace;
        out.push_back(e);
    }
    state.parentRect = own;
    for (Transform* child : t.children()) Walk(*child, state, root, out);
}

}  // namespace

UIState::UIState() {
    // Canvases follow the screen's size at once, so layout read in the same frame is already right.
    onResize_ = Screen::OnResolutionChanged().Add([this] {
        for (Canvas* c : canvases()) c->Refresh();
    });
}

UIState::~UIState() = default;

UIState& UIState::Current() { return EngineContext::Current().Get<UIState>(); }

void UIState::Collect(std::vector<UIElement>& out) {
    out.clear();
    sorted_.clear();
    for (Canvas* c : canvases_.items())
        if (c->isRootCanvas() && c->gameObject().activeInHierarchy()) sorted_.push_back(c);
    std::sort(sorted_.begin(), sorted_.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder() != b->sortingOrder()) return a->sortingOrder() < b->sortingOrder();
        return a->GetInstanceID() < b->GetInstanceID();
    });
    for (Canvas* c : sorted_) {
        c->Place();  // the walk syncs each element's layout
        WalkState state;
        state.sortingOrder = c->sortingOrder();
        state.screenSpace = c->renderMode() != RenderMode::WorldSpace;
        Walk(c->transform(), state, c, out);
    }
    // Nested canvases with their own order move their subtrees; everything else keeps the walk's order.
    std::stable_sort(out.begin(), out.end(),
                     [](const UIElement& a, const UIElement& b) { return a.sortingOrder < b.sortingOrder; });
}

}  // namespace platform
