/*
 * Starts tweens on a Transform by taking a fresh record from the current TweenManager, filling in
 * its target and goal, and handing back a handle. The public functions only choose the kind, the
 * axes and the argument layout; the helpers in the unnamed namespace do the filling. The record is
 * already playing when Create returns, so everything it needs is set here, before an update can
 * capture its start values.
 */
#include "platform/tween/TweenShortcuts.h"

#include "platform/core/Transform.h"

namespace platform {

namespace {

// The axes mask decides which components get written, so the zeros that single-axis callers pass
// are mere fillers: TweenMoveX with 5 sends (5, 0, 0) and mask 0b001, and y and z keep whatever
// values they have.
Tween TransformTween(TweenKind kind, Transform& target, Vector3 endValue, float duration, uint8_t axes = 0b111) {
    TweenRecord& r = TweenManager::Current().Create(kind, duration);
    r.SetTarget(target);
    r.input = TweenTraits<Vector3>::Pack(endValue);
    r.axes = axes;
    // The handle holds the slot index and generation instead of the reference, because the record
    // goes back to the pool and is reused once the tween ends.
    return Tween(r.id());
}

Tween Jump(TweenKind kind, Transform& target, Vector3 endValue, float jumpPower, int numJumps, float duration) {
    TweenRecord& r = TweenManager::Current().Create(kind, duration);
    r.SetTarget(target);
    r.input = TweenTraits<Vector3>::Pack(endValue);
    r.jumpPower = jumpPower;
    // Negative counts become 0, keeping the record's rule that numJumps is never below zero.
    r.numJumps = numJumps > 0 ? numJumps : 0;
    return Tween(r.id());
}

Tween Rotate(TweenKind kind, Transform& target, Vector3 endValue, float duration, RotateMode mode) {
    TweenRecord& r = TweenManager::Current().Create(kind, duration);
    r.SetTarget(target);
    // The goal stays as Euler angles instead of a quaternion, which could not tell a 360 degree
    // turn from none; the mode set next needs that difference.
    r.input = TweenTraits<Vector3>::Pack(endValue);
    r.rotateMode = mode;
    return Tween(r.id());
}

Tween RotateQuaternion(TweenKind kind, Transform& target, Quaternion endValue, float duration) {
    TweenRecord& r = TweenManager::Current().Create(kind, duration);
    r.SetTarget(target);
    // The four components are stored raw in x, y, z, w order, so whatever reads input for these
    // kinds must unpack them in the same order.
    r.input = TweenValue{{endValue.x, endValue.y, endValue.z, endValue.w}};
    return Tween(r.id());
}

Tween Path(TweenKind kind, Transform& target, std::span<const Vector3> waypoints, float duration, PathType type,
           int resolution) {
    TweenRecord& r = TweenManager::Current().Create(kind, duration);
    r.SetTarget(target);
    // The goal lives in the path here and input is left alone. SetWaypoints copies the points, so
    // the caller's span need only last for this call; the start position is not among them, as
    // Build adds it later.
    r.path.SetWaypoints(waypoints, type, resolution);
    return Tween(r.id());
}

}  // namespace

Tween TweenMove(Transform& t, Vector3 v, float d) { return TransformTween(TweenKind::Move, t, v, d); }
Tween TweenMoveX(Transform& t, float v, float d) { return TransformTween(TweenKind::Move, t, {v, 0, 0}, d, 0b001); }
Tween TweenMoveY(Transform& t, float v, float d) { return TransformTween(TweenKind::Move, t, {0, v, 0}, d, 0b010); }
Tween TweenMoveZ(Transform& t, float v, float d) { return TransformTween(TweenKind::Move, t, {0, 0, v}, d, 0b100); }
Tween TweenLocalMove(Transform& t, Vector3 v, float d) { return TransformTween(TweenKind::LocalMove, t, v, d); }
Tween TweenLocalMoveX(Transform& t, float v, float d) {
    return TransformTween(TweenKind::LocalMove, t, {v, 0, 0}, d, 0b001);
}
Tween TweenLocalMoveY(Transform& t, float v, float d) {
    return TransformTween(TweenKind::LocalMove, t, {0, v, 0}, d, 0b010);
}
Tween TweenLocalMoveZ(Transform& t, float v, float d) {
    return TransformTween(TweenKind::LocalMove, t, {0, 0, v}, d, 0b100);
}

Tween TweenJump(Transform& t, Vector3 v, float power, int jumps, float d) {
    return Jump(TweenKind::Jump, t, v, power, jumps, d);
}
Tween TweenLocalJump(Transform& t, Vector3 v, float power, int jumps, float d) {
    return Jump(TweenKind::LocalJump, t, v, power, jumps, d);
}

Tween TweenRotate(Transform& t, Vector3 v, float d, RotateMode mode) {
    return Rotate(TweenKind::Rotate, t, v, d, mode);
}
Tween TweenLocalRotate(Transform& t, Vector3 v, float d, RotateMode mode) {
    return Rotate(TweenKind::LocalRotate, t, v, d, mode);
}
Tween TweenRotateQuaternion(Transform& t, Quaternion q, float d) {
    return RotateQuaternion(TweenKind::RotateQuaternion, t, q, d);
}
Tween TweenLocalRotateQuaternion(Transform& t, Quaternion q, float d) {
    return RotateQuaternion(TweenKind::LocalRotateQuaternion, t, q, d);
}

Tween TweenScale(Transform& t, Vector3 v, float d) { return TransformTween(TweenKind::Scale, t, v, d); }
// One factor for all three axes, so 2 becomes (2, 2, 2) with the full mask.
Tween TweenScale(Transform& t, float v, float d) { return TransformTween(TweenKind::Scale, t, {v, v, v}, d); }

Tween TweenAlongPath(Transform& t, std::span<const Vector3> waypoints, float d, PathType type, PathMode,
                     int resolution) {
    return Path(TweenKind::Path, t, waypoints, d, type, resolution);
}
// Lets callers write the waypoints in braces. That temporary list lives until the call ends, which
// is long enough because the points are copied before it returns.
Tween TweenAlongPath(Transform& t, std::initializer_list<Vector3> waypoints, float d, PathType type, PathMode mode,
                     int resolution) {
    return TweenAlongPath(t, std::span<const Vector3>(waypoints.begin(), waypoints.size()), d, type, mode, resolution);
}
Tween TweenLocalAlongPath(Transform& t, std::span<const Vector3> waypoints, float d, PathType type, PathMode,
                          int resolution) {
    return Path(TweenKind::LocalPath, t, waypoints, d, type, resolution);
}

// Takes an Object, as SetTarget does when it stores the target's address as the key, so a
// Transform passed here refers to the same base object its tweens were registered under.
int KillTweens(const Object& target, bool complete) { return Tweens::Kill(target, complete); }
int CompleteTweens(const Object& target) { return Tweens::Complete(target); }

}  // namespace platform
