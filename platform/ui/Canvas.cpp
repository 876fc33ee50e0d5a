/*
 * Works out a canvas's scale and fits a screen-space root to the screen. Enabling the canvas or
 * changing a setting that affects the scale runs Refresh, which places the root and then syncs its
 * children. Place stores the scale it computed, and scaleFactor reads that copy while it is valid.
 * World-space and nested canvases are not moved here.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIState.h"

namespace platform {

Canvas::~Canvas() {
    // The engine context or its UIState may be absent at this point, so both are looked up and
    // checked first.
    if (slot_ >= 0)
        if (EngineContext* ctx = EngineContext::TryCurrent())
            if (UIState* state = ctx->Find<UIState>()) state->Unregister(*this, slot_);
}

void Canvas::OnEnable() {
    // Register comes before Refresh because Place marks its cached scale valid only when slot_ is
    // not negative.
    UIState::Current().Register(*this, slot_);
    Refresh();
}

void Canvas::OnDisable() {
    UIState::Current().Unregister(*this, slot_);
    cacheValid_ = false;  // no longer told of screen changes
}

void Canvas::SetRenderMode(RenderMode mode) {
    // Place returns early for a world-space canvas, so without this reset scaleFactor would go on
    // returning the old screen scale.
    cacheValid_ = false;
    renderMode_ = mode;
    Refresh();
}
void Canvas::SetScaleMode(CanvasScaleMode mode) {
    cacheValid_ = false;
    scaleMode_ = mode;
    Refresh();
}
void Canvas::SetReferenceResolution(Vector2 r) {
    cacheValid_ = false;
    // A size with a zero or negative side is ignored, since ComputeScale divides by both sides.
    if (r.x > 0 && r.y > 0) referenceResolution_ = r;
    Refresh();
}
void Canvas::SetMatchWidthOrHeight(float m) {
    cacheValid_ = false;
    match_ = Mathf::Clamp01(m);
    Refresh();
}
void Canvas::SetConstantScaleFactor(float s) {
    cacheValid_ = false;
    if (s > 0) constantScale_ = s;
    Refresh();
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // The walk goes on to the top of the hierarchy, so the outermost canvas wins.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (Canvas* c = t->GetComponent<Canvas>()) root = c;
    return root;
}

bool Canvas::isScreenSpace() const {
    return const_cast<Canvas*>(this)->rootCanvas()->renderMode_ != RenderMode::WorldSpace;
}

float Canvas::scaleFactor() const {
    // The root has no canvas above it, so this recursion is one level deep.
    if (!isRootCanvas()) return const_cast<Canvas*>(this)->rootCanvas()->scaleFactor();
    return cacheValid_ ? cachedScale_ : ComputeScale();
}

float Canvas::ComputeScale() const {
    if (renderMode_ == RenderMode::WorldSpace) return 1.0f;
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return constantScale_;
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    float logW = std::log2(w / referenceResolution_.x), logH = std::log2(h / referenceResolution_.y);
    // Blending logarithms gives a geometric mean. With a 1080 x 1920 reference, a 2160 x 1920
    // screen and match 0.5, logW is 1 and logH is 0, so the scale is 2^0.5, about 1.41.
    return std::exp2(logW + (logH - logW) * match_);
}

Vector2 Canvas::size() const {
    if (DrivingCanvas(transform()) == this) {
        float s = scaleFactor();
        return {static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
    }
    // Without a RectTransform the size falls back to 100 x 100.
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt ? rt->sizeDelta() : Vector2{100, 100};
}

const Canvas* Canvas::DrivingCanvas(const Transform& t) {
    const Canvas* c = t.GetComponent<Canvas>();
    if (!c || c->renderMode_ == RenderMode::WorldSpace || !c->isRootCanvas()) return nullptr;
    return c;
}

void Canvas::Place() {
    if (!gameObject_ || DrivingCanvas(transform()) != this) return;
    cachedScale_ = ComputeScale();
    cacheValid_ = slot_ >= 0;  // only registered canvases hear of screen changes
    float s = cachedScale_;
    Transform& t = transform();
    Vector3 centre{static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2, 0};
    // Only real changes touch the transform, so an unchanged canvas keeps its cached matrices.
    Vector3 p = t.position();
    if (p.x != centre.x || p.y != centre.y || p.z != centre.z) t.SetPosition(centre);
    if (t.rotation() != Quaternion::identity()) t.SetRotation(Quaternion::identity());
    Vector3 scale = t.localScale();
    if (scale.x != s || scale.y != s || scale.z != s) t.SetLocalScale({s, s, s});
}

void Canvas::Refresh() {
    if (!gameObject_) return;
    Place();
    // Runs even when Place changed nothing, so the children of nested and world-space canvases are
    // synced too.
    RectTransform::SyncChildren(transform());
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : UIState::Current().canvases()) c->Refresh();
}

std::vector<FieldInfo> Canvas::SerialisedFields() {
    using Self = Canvas;
    return {FIELD_AS("renderMode", renderMode_),
            FIELD_AS("sortingOrder", sortingOrder_),
            FIELD_AS("overrideSorting", overrideSorting_),
            FIELD_AS("scaleMode", scaleMode_),
            FIELD_AS("referenceResolution", referenceResolution_),
            FIELD_AS("matchWidthOrHeight", match_),
            FIELD_AS("constantScaleFactor", constantScale_)};
}

}  // namespace platform

namespace {
const bool kCanvasRegistered =
    platform::RegisterComponentType<platform::Canvas>("platform::Canvas", platform::Canvas::SerialisedFields());
}
