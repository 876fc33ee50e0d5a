#include "platform/tween/TweenShortcuts.h"

#include "platform/core/Transform.h"

namespace platform {

namespace {

Tween TransformTween(TweenKind kind, Transform& target, Vector3 endValue, float duration, uint8_t axes = 0b111) {
    TweenRecord& r = TweenManager::Current().Create(kind, duration);
    r.SetTarget(target);
    r.input = TweenTraits<Vector3>::Pack(endValue);
    r.axes = axes;
    return Tween(r.id());
}

Tween Jump(TweenKind kind, Transform& target, Vector3 endValue, float jumpPower, int numJumps, float duration) {
    TweenRecord& r = TweenManager::Current().Create(kind, duration);
    r.SetTarget(target);
    r.input = TweenTraits<Vector3>::Pack(endValue);
    r.jumpPower = jumpPower;
    r.numJumps = numJumps > 0 ? numJumps : 0;
    return Tween(r.id());
}

Tween Rotate(TweenKind kind, Transform& target, Vector3 endValue, float duration, RotateMode mode) {
    TweenRecord& r = TweenManager::Current().Create(kind, duration);
    r.SetTarget(target);
    r.input = TweenTraits<Vector3>::Pack(endValue);
    r.rotateMode = mode;
    return Tween(r.id());
}

Tween RotateQuaternion(TweenKind kind, Transform& target, Quaternion endValue, float duration) {
    TweenRecord& r = TweenManager::Current().Create(kind, duration);
    r.SetTarget(target);
    r.input = TweenValue{{endValue.x, endValue.y, endValue.z, endValue.w}};
    return Tween(r.id());
}

Tween Path(TweenKind kind, Transform& target, std::span<const Vector3> waypoints, float duration, PathType type,
           int resolution) {
    TweenRecord& r = TweenManager::Current().Create(kind, duration);
    r.SetTarget(target);
    r.path.SetWaypoints(waypoints, type, resolution);
    return Tween(r.id());
}

}  // namespace

Tween DOMove(Transform& t, Vector3 v, float d) { return TransformTween(TweenKind::Move, t, v, d); }
Tween DOMoveX(Transform& t, float v, float d) { return TransformTween(TweenKind::Move, t, {v, 0, 0}, d, 0b001); }
Tween DOMoveY(Transform& t, float v, float d) { return TransformTween(TweenKind::Move, t, {0, v, 0}, d, 0b010); }
Tween DOMoveZ(Transform& t, float v, float d) { return TransformTween(TweenKind::Move, t, {0, 0, v}, d, 0b100); }
Tween DOLocalMove(Transform& t, Vector3 v, float d) { return TransformTween(TweenKind::LocalMove, t, v, d); }
Tween DOLocalMoveX(Transform& t, float v, float d) {
    return TransformTween(TweenKind::LocalMove, t, {v, 0, 0}, d, 0b001);
}
Tween DOLocalMoveY(Transform& t, float v, float d) {
    return TransformTween(TweenKind::LocalMove, t, {0, v, 0}, d, 0b010);
}
Tween DOLocalMoveZ(Transform& t, float v, float d) {
    return TransformTween(TweenKind::LocalMove, t, {0, 0, v}, d, 0b100);
}

Tween DOJump(Transform& t, Vector3 v, float power, int jumps, float d) {
    return Jump(TweenKind::Jump, t, v, power, jumps, d);
}
Tween DOLocalJump(Transform& t, Vector3 v, float power, int jumps, float d) {
    return Jump(TweenKind::LocalJump, t, v, power, jumps, d);
}

Tween DORotate(Transform& t, Vector3 v, float d, RotateMode mode) { return Rotate(TweenKind::Rotate, t, v, d, mode); }
Tween DOLocalRotate(Transform& t, Vector3 v, float d, RotateMode mode) {
    return Rotate(TweenKind::LocalRotate, t, v, d, mode);
}
Tween DORotateQuaternion(Transform& t, Quaternion q, float d) {
    return RotateQuaternion(TweenKind::RotateQuaternion, t, q, d);
}
Tween DOLocalRotateQuaternion(Transform& t, Quaternion q, float d) {
    return RotateQuaternion(TweenKind::LocalRotateQuaternion, t, q, d);
}

Tween DOScale(Transform& t, Vector3 v, float d) { return TransformTween(TweenKind::Scale, t, v, d); }
Tween DOScale(Transform& t, float v, float d) { return TransformTween(TweenKind::Scale, t, {v, v, v}, d); }

Tween DOPath(Transform& t, std::span<const Vector3> waypoints, float d, PathType type, PathMode, int resolution) {
    return Path(TweenKind::Path, t, waypoints, d, type, resolution);
}
Tween DOPath(Transform& t, std::initializer_list<Vector3> waypoints, float d, PathType type, PathMode mode,
             int resolution) {
    return DOPath(t, std::span<const Vector3>(waypoints.begin(), waypoints.size()), d, type, mode, resolution);
}
Tween DOLocalPath(Transform& t, std::span<const Vector3> waypoints, float d, PathType type, PathMode, int resolution) {
    return Path(TweenKind::LocalPath, t, waypoints, d, type, resolution);
}

int DOKill(const Object& target, bool complete) { return DOTween::Kill(target, complete); }
int DOComplete(const Object& target) { return DOTween::Complete(target); }

}  // namespace platform
