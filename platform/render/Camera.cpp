/*
 * Converts points between world, viewport and screen space, and builds the matching matrices for
 * drawing. World points first go through ToView; the viewport step divides by the half extents of
 * the view at that depth, and the screen step scales by the pixel size. ScreenToWorldPoint runs
 * the same steps backwards. A camera is in the RenderState list between OnEnable and OnDisable,
 * with slot_ recording its place for removal.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderState.h"
#include "platform/render/Screen.h"

namespace platform {

Camera::~Camera() {
    // A slot of 0 or more means the camera is still listed, and leaving it would keep a dangling
    // pointer there. The lookups allow for a context or render state that does not exist at this
    // point.
    if (slot_ >= 0)
        if (EngineContext* ctx = EngineContext::TryCurrent())
            if (RenderState* state = ctx->Find<RenderState>()) state->Unregister(*this, slot_);
}

void Camera::OnEnable() { RenderState::Current().Register(*this, slot_); }
void Camera::OnDisable() { RenderState::Current().Unregister(*this, slot_); }

// At 180 degrees the half angle reaches 90, where the tangent has no finite value; at 0 the view
// would have no height.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = Mathf::Clamp(degrees, 1e-5f, 179.0f); }

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }

// The camera's own frame ignores its scale, as a camera's view does.
Vector3 Camera::ToView(Vector3 world) const {
    const Transform& t = transform();
    return Quaternion::Inverse(t.rotation()) * (world - t.position());
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 v = ToView(world);
    // In perspective the half height grows with depth: 60 degrees at z = 10 gives tan(30) * 10,
    // about 5.77. An orthographic view has the same size at each depth.
    float halfHeight = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f) * v.z;
    float halfWidth = halfHeight * aspect();
    if (halfHeight == 0.0f) return {0.5f, 0.5f, v.z};  // on the camera's plane: no projection exists
    return {0.5f + 0.5f * v.x / halfWidth, 0.5f + 0.5f * v.y / halfHeight, v.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 vp = WorldToViewportPoint(world);
    return {vp.x * static_cast<float>(Screen::width()), vp.y * static_cast<float>(Screen::height()), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float z = screen.z;
    float halfHeight = orthographic_ ? orthographicSize_ : std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f) * z;
    float halfWidth = halfHeight * aspect();
    // Maps pixels to -1..1 across the screen: x = 480 on a width of 1920 gives -0.5, halfway from
    // the centre to the left edge.
    float nx = screen.x / static_cast<float>(Screen::width()) * 2.0f - 1.0f;
    float ny = screen.y / static_cast<float>(Screen::height()) * 2.0f - 1.0f;
    Vector3 view{nx * halfWidth, ny * halfHeight, z};
    const Transform& t = transform();
    return t.position() + t.rotation() * view;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Unit scale keeps the matrix in step with ToView, which ignores the object's scale.
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    if (!orthographic_) return Matrix4x4::Perspective(fieldOfView_, aspect(), near_, far_);
    Matrix4x4 m;
    float h = orthographicSize_, w = h * aspect();
    m.m[0][0] = 1.0f / w;
    m.m[1][1] = 1.0f / h;
    // Together with the offset below, maps depth near..far to -1..1. With near 1 and far 3 the
    // scale is 1 and the offset -2, so z = 1 gives -1 and z = 3 gives 1.
    m.m[2][2] = 2.0f / (far_ - near_);
    m.m[3][2] = -(far_ + near_) / (far_ - near_);
    return m;
}

Camera* Camera::main() {
    // With several tagged cameras the first in the list wins; the depth value plays no part.
    for (Camera* c : RenderState::Current().cameras())
        if (c->CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return RenderState::Current().cameras(); }

std::vector<FieldInfo> Camera::SerialisedFields() {
    using Self = Camera;
    return {FIELD_AS("fieldOfView", fieldOfView_),
            FIELD_AS("nearClipPlane", near_),
            FIELD_AS("farClipPlane", far_),
            FIELD_AS("orthographic", orthographic_),
            FIELD_AS("orthographicSize", orthographicSize_),
            FIELD_AS("depth", depth_),
            FIELD_AS("backgroundColor", backgroundColor_)};
}

}  // namespace platform

namespace {
const bool kCameraRegistered =
    platform::RegisterComponentType<platform::Camera>("platform::Camera", platform::Camera::SerialisedFields());
}
