/*
 * Computes element rectangles from parent sizes, anchors and size deltas, and keeps the local x, y
 * of each Transform in step with the anchored position. Sizes resolve upwards until a
 * canvas-driven transform, an object without a RectTransform or the root ends the recursion. A
 * local position that differs from the last one written counts as a move from outside and is taken
 * over; otherwise the transform is moved to the reference point plus the stored offset. Layout
 * setters sync first, change their field, then place the element again and sync its descendants.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace platform {

// Out of line, so that using the class links this file and its field table with it.
RectTransform::~RectTransform() = default;

namespace {

const Vector2 kDefaultAnchor{0.5f, 0.5f};
const Vector2 kDefaultSize{100, 100};

Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
Vector2 Mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

Vector2 RectTransform::SizeOf(const Transform& t) {
    if (const Canvas* c = Canvas::DrivingCanvas(t)) return c->size();
    const RectTransform* rt = t.GetComponent<RectTransform>();
    if (!rt) return kDefaultSize;
    Vector2 parentSize = t.parent() ? SizeOf(*t.parent()) : Vector2::zero();
    // In a parent 800 wide, anchors 0.25 to 0.75 and a delta of -20 give 800 * 0.5 - 20 = 380.
    // Without a parent the size is the delta alone.
    return Mul(parentSize, rt->anchorMax_ - rt->anchorMin_) + rt->sizeDelta_;
}

Rect RectTransform::RectOf(const Transform& t) {
    Vector2 size = SizeOf(t);
    // A canvas-driven transform is centred whatever its own pivot says, just as SizeOf ignores its
    // anchors and delta.
    const RectTransform* rt = Canvas::DrivingCanvas(t) ? nullptr : t.GetComponent<RectTransform>();
    Vector2 pivot = rt ? rt->pivot_ : kDefaultAnchor;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

void RectTransform::WorldCornersOf(const Transform& t, Vector3 corners[4]) {
    Rect r = RectOf(t);
    corners[0] = t.TransformPoint({r.xMin(), r.yMin(), 0});
    corners[1] = t.TransformPoint({r.xMin(), r.yMax(), 0});
    corners[2] = t.TransformPoint({r.xMax(), r.yMax(), 0});
    corners[3] = t.TransformPoint({r.xMax(), r.yMin(), 0});
}

Rect RectTransform::ScreenRectOf(const Transform& t) {
    Vector3 c[4];
    WorldCornersOf(t, c);
    const Canvas* canvas = t.GetComponentInParent<Canvas>();
    // An element outside any canvas counts as screen space, so its world corners are read as
    // pixels.
    if (canvas && !canvas->isScreenSpace()) {
        Camera* cam = Camera::main();
        if (!cam) return {};
        for (Vector3& p : c) p = cam->WorldToScreenPoint(p);
    }
    // Rotation can bring any corner to any extreme, so all four are compared.
    float xmin = c[0].x, xmax = c[0].x, ymin = c[0].y, ymax = c[0].y;
    for (const Vector3& p : c) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    return Rect::MinMaxRect(xmin, ymin, xmax, ymax);
}

Vector2 RectTransform::LocalPointOf(const Transform& t, Vector2 screenPoint) {
    // Rotation and scale, without inverting the whole matrix: UI transforms have no shear.
    Vector3 p = t.position();
    // Rotation is undone before scale. Unrotated at (100, 100) with scale 2, the screen point
    // (120, 100) becomes (10, 0).
    Vector3 d = Quaternion::Inverse(t.rotation()) * Vector3{screenPoint.x - p.x, screenPoint.y - p.y, 0};
    Vector3 s = t.lossyScale();
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0};
}

bool RectTransform::ContainsScreenPoint(const Transform& t, Vector2 screenPoint) {
    const Canvas* canvas = t.GetComponentInParent<Canvas>();
    if (canvas && !canvas->isScreenSpace()) return false;
    return RectOf(t).Contains(LocalPointOf(t, screenPoint));
}

Vector2 RectTransform::AnchorReferenceIn(const Rect& pr) const {
    // The pivot picks the point between the anchors: anchors 0 and 1 with pivot 0.25 refer to a
    // quarter of the parent's width. Starting from the parent's minimum corner keeps the result
    // relative to the parent's pivot.
    return pr.min() + Mul(pr.size(), Lerp2(anchorMin_, anchorMax_, pivot_));
}

Vector2 RectTransform::AnchorReference() const {
    const Transform* parent = transform().parent();
    if (!parent) return Vector2::zero();
    return AnchorReferenceIn(RectOf(*parent));
}

Rect RectTransform::RectIn(const Rect& parentRect) const {
    Vector2 size = Mul(parentRect.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::CurrentAnchoredPosition() const {
    Vector3 local = transform().localPosition();
    // An untouched transform reports the stored offset, even if the parent has resized since;
    // subtracting the new reference would show a move nobody made.
    if (placed_ && Same({local.x, local.y}, writtenLocal_)) return anchored_;
    return Vector2{local.x, local.y} - AnchorReference();
}

void RectTransform::Place(Vector2 anchored) {
    anchored_ = anchored;
    Vector2 target = AnchorReference() + anchored;
    Vector3 local = transform().localPosition();
    if (!Same({local.x, local.y}, target)) transform().SetLocalPosition({target.x, target.y, local.z});
    // Later checks compare exactly, so this must be the very value given to the transform.
    writtenLocal_ = target;
    placed_ = true;
}

void RectTransform::SyncWithReference(Vector2 reference) {
    Vector3 local = transform().localPosition();
    if (!placed_ || !Same({local.x, local.y}, writtenLocal_)) {
        // Added in code, or moved through the transform since: the transform is right, the anchored position
        // follows from it.
        anchored_ = Vector2{local.x, local.y} - reference;
        writtenLocal_ = {local.x, local.y};
        placed_ = true;
        return;
    }
    Vector2 target = reference + anchored_;
    // If the reference goes from 0 to 50 with an offset of 10, the element moves from 10 to 60.
    if (!Same(target, writtenLocal_)) {
        transform().SetLocalPosition({target.x, target.y, local.z});
        writtenLocal_ = target;
    }
}

void RectTransform::Sync() {
    if (Canvas::DrivingCanvas(transform())) return;  // the canvas places its own root
    SyncWithReference(AnchorReference());
}

// Unlike Sync, this does not check for a driving canvas, so callers must not use it on a transform
// the canvas places.
void RectTransform::SyncIn(const Rect& parentRect) {
    if (!transform().parent()) return SyncWithReference(Vector2::zero());
    SyncWithReference(AnchorReferenceIn(parentRect));
}

void RectTransform::SyncChildren(Transform& t) {
    for (Transform* child : t.children()) {
        if (RectTransform* rt = child->GetComponent<RectTransform>()) rt->Sync();
        SyncChildren(*child);
    }
}

// Needs no Sync first, since any outside move is overwritten, and none for children, whose
// references depend on this element's size and pivot, not its position.
void RectTransform::SetAnchoredPosition(Vector2 v) { Place(v); }

// Relies on the setter having called Sync before its change; otherwise a move made through the
// transform would be overwritten by the old offset.
void RectTransform::AfterResize() {
    Place(anchored_);
    SyncChildren(transform());
}

void RectTransform::SetAnchorMin(Vector2 v) {
    Sync();
    anchorMin_ = v;
    AfterResize();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    Sync();
    anchorMax_ = v;
    AfterResize();
}

// The offset is kept, so the rectangle shifts around the pivot: at width 100, going from 0.5 to 0
// changes its local span from -50..50 to 0..100.
void RectTransform::SetPivot(Vector2 v) {
    Sync();
    pivot_ = v;
    AfterResize();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    Sync();
    sizeDelta_ = v;
    AfterResize();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const Transform* parent = transform().parent();
    Vector2 parentSize = parent ? SizeOf(*parent) : Vector2::zero();
    Vector2 d = sizeDelta_;
    // Solves SizeOf for the delta: width 300 in a parent 800 wide with anchors 0 to 1 needs 300 -
    // 800 = -500.
    if (axis == RectAxis::Horizontal)
        d.x = size - parentSize.x * (anchorMax_.x - anchorMin_.x);
    else
        d.y = size - parentSize.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(d);
}

std::vector<FieldInfo> RectTransform::SerialisedFields() {
    using Self = RectTransform;
    std::vector<FieldInfo> fields = {FIELD_AS("anchorMin", anchorMin_), FIELD_AS("anchorMax", anchorMax_),
                                     FIELD_AS("pivot", pivot_), FIELD_AS("sizeDelta", sizeDelta_)};
    // The anchored position is a view of the transform: reading places the transform at once (with what is known
    // of the layout so far; Sync finishes the job once the whole object is read), writing reads the transform.
    FieldInfo anchored;
    anchored.name = "anchoredPosition";
    anchored.read = [](void* self, const nlohmann::json& value, FieldReader& reader) {
        auto* rt = static_cast<RectTransform*>(self);
        Vector2 v;
        FieldCodec<Vector2>::Read(v, value, reader);
        rt->Place(v);
    };
    anchored.write = [](const void* self, FieldWriter& writer) {
        return FieldCodec<Vector2>::Write(static_cast<const RectTransform*>(self)->CurrentAnchoredPosition(), writer);
    };
    fields.push_back(std::move(anchored));
    return fields;
}

}  // namespace platform

namespace {
// Initialised for its side effect, which registers the type and its fields.
const bool kRectTransformRegistered = platform::RegisterComponentType<platform::RectTransform>(
    "platform::RectTransform", platform::RectTransform::SerialisedFields());
}
