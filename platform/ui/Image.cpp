#include "platform/ui/Image.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace platform {

// Out of line, so that using the class links this file and its field table with it.
Image::~Image() = default;

namespace {

Vector2 FromAngle(float radians) { return {std::cos(radians), std::sin(radians)}; }

}  // namespace

void Image::SetNativeSize() {
    Sprite* s = sprite();
    if (!s) return;
    Vector2 px = s->pixelSize();
    if (px.x <= 0 || px.y <= 0) return;
    float unitsPerPixel = 100.0f / (s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 100.0f);
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) rt = &gameObject().AddComponent<RectTransform>();
    rt->SetSizeDelta(px * unitsPerPixel);
}

Rect Image::GetDrawRect() const {
    Rect r = RectTransform::RectOf(transform());
    Sprite* s = sprite();
    if (!preserveAspect_ || !s || r.width <= 0 || r.height <= 0) return r;
    Vector2 px = s->pixelSize();
    if (px.x <= 0 || px.y <= 0) return r;
    float aspect = px.x / px.y;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) / 2, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

Image::RadialSweep Image::GetRadialSweep() const {
    RadialSweep s;
    s.clockwise = fillClockwise_;
    const float pi = Mathf::PI;
    switch (fillMethod_) {
        case FillMethod::Radial360: {
            static const Vector2 starts[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // Bottom, Right, Top, Left
            s.centre = {0.5f, 0.5f};
            s.start = starts[fillOrigin_ & 3];
            s.total = 2 * pi;
            break;
        }
        case FillMethod::Radial180: {
            // Centre on the origin edge; the fill covers the half turn on the inner side of that edge.
            static const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // Bottom, Left, Top, Right
            static const float inward[4] = {pi / 2, 0, -pi / 2, pi};
            int o = fillOrigin_ & 3;
            s.centre = centres[o];
            s.start = FromAngle(inward[o] + (fillClockwise_ ? pi / 2 : -pi / 2));
            s.total = pi;
            break;
        }
        case FillMethod::Radial90: {
            // Centre on the origin corner; the fill covers the quarter turn inside the rectangle.
            static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // BL, TL, TR, BR
            static const float diagonal[4] = {pi / 4, -pi / 4, -3 * pi / 4, 3 * pi / 4};
            int o = fillOrigin_ & 3;
            s.centre = corners[o];
            s.start = FromAngle(diagonal[o] + (fillClockwise_ ? pi / 4 : -pi / 4));
            s.total = pi / 2;
            break;
        }
        default:
            break;
    }
    return s;
}

bool Image::IsFilledAt(Vector2 uv) const {
    if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return false;
    if (type_ != ImageType::Filled) return true;
    if (fillAmount_ <= 0) return false;
    if (fillAmount_ >= 1) return true;
    switch (fillMethod_) {
        case FillMethod::Horizontal:
            return fillOrigin_ == static_cast<int>(OriginHorizontal::Right) ? uv.x >= 1 - fillAmount_
                                                                            : uv.x <= fillAmount_;
        case FillMethod::Vertical:
            return fillOrigin_ == static_cast<int>(OriginVertical::Top) ? uv.y >= 1 - fillAmount_ : uv.y <= fillAmount_;
        default:
            break;
    }
    RadialSweep s = GetRadialSweep();
    Vector2 v = uv - s.centre;
    if (v.sqrMagnitude() < 1e-12f) return true;
    // Counter-clockwise angle from the start direction, then turned into the fill's direction.
    float ccw = std::atan2(s.start.x * v.y - s.start.y * v.x, Vector2::Dot(s.start, v));
    float a = s.clockwise ? -ccw : ccw;
    if (a < 0) a += 2 * Mathf::PI;
    // A point exactly on the start edge of a clockwise sweep reads 2 pi; it is where the fill begins.
    if (a >= 2 * Mathf::PI - 1e-6f) a = 0;
    return a <= fillAmount_ * s.total;
}

bool Image::IsFilledAtScreenPoint(Vector2 screenPoint) const {
    const Transform& t = transform();
    Vector3 local = t.InverseTransformPoint({screenPoint.x, screenPoint.y, t.position().z});
    Rect r = GetDrawRect();
    if (r.width <= 0 || r.height <= 0) return false;
    return IsFilledAt({(local.x - r.x) / r.width, (local.y - r.y) / r.height});
}

std::vector<FieldInfo> Image::SerialisedFields() {
    using Self = Image;
    std::vector<FieldInfo> fields = GraphicFields<Self>();
    for (FieldInfo f : {FIELD_AS("sprite", sprite_), FIELD_AS("imageType", type_), FIELD_AS("fillMethod", fillMethod_),
                        FIELD_AS("fillOrigin", fillOrigin_), FIELD_AS("fillClockwise", fillClockwise_),
                        FIELD_AS("fillAmount", fillAmount_), FIELD_AS("preserveAspect", preserveAspect_)})
        fields.push_back(std::move(f));
    return fields;
}

}  // namespace platform

namespace {
const bool kImageRegistered =
    platform::RegisterComponentType<platform::Image>("platform::Image", platform::Image::SerialisedFields());
}
