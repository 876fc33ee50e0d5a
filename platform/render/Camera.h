#pragma once
// A perspective (or orthographic) camera: the front end draws the scene through the main camera, and game code
// turns world positions into screen points with it (coin icons fly from where a tourist coin was picked up).
// Screen points are pixels from the bottom-left corner (Screen); their z is the distance in front of the camera
// along its forward axis (negative behind it).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Quaternion.h"

namespace platform {

class Camera : public Component {
public:
    Camera() = default;
    ~Camera() override;

    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees, in (0, 180)
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return near_; }  // world units, > 0
    void SetNearClipPlane(float d) { near_ = d; }
    float farClipPlane() const { return far_; }  // world units, > near
    void SetFarClipPlane(float d) { far_ = d; }
    bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool o) { orthographic_ = o; }
    float orthographicSize() const { return orthographicSize_; }  // half the view height, world units
    void SetOrthographicSize(float s) { orthographicSize_ = s; }
    float depth() const { return depth_; }  // drawing order among cameras, lower first
    void SetDepth(float d) { depth_ = d; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    // Width / height of the screen.
    float aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    // The world point at screen (x, y) and distance z in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // Viewport coordinates: (0, 0) bottom-left to (1, 1) top-right; z as for screen points.
    Vector3 WorldToViewportPoint(Vector3 world) const;

    // For the front end: left-handed view space (looking down +z) and its GL projection.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 projectionMatrix() const;

    // The first enabled camera of an active object tagged "MainCamera", or null.
    static Camera* main();
    static const std::vector<Camera*>& allCameras();

    static std::vector<FieldInfo> SerialisedFields();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vector3 ToView(Vector3 world) const;

    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    bool orthographic_ = false;
    float orthographicSize_ = 5;
    float depth_ = 0;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1};
    int slot_ = -1;
};

}  // namespace platform
