#pragma once
// Position, rotation and scale in a parent hierarchy. World values are derived from the local ones and cached;
// changing a transform marks it and its descendants for recomputation.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Quaternion.h"

namespace platform {

class Transform : public Component {
public:
    Transform* parent() const { return parent_; }
    // Re-parents; with worldPositionStays the world position, rotation and (as far as possible) scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform& root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    // A descendant by path of names ("Arm/Hand").
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target) { LookAt(target.position()); }
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void Translate(Vector3 delta, bool worldSpace = false);

    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }

    const Matrix4x4& localToWorldMatrix() const;
    // Kept until this transform or an ancestor moves: children placed in world space read it every time.
    const Matrix4x4& worldToLocalMatrix() const;

    // Transforms with change tracking are queued on the scene's changed list when they (or an ancestor) move,
    // so that modules (physics) refresh only what moved.
    void SetChangeTracking(bool enabled);
    // Whether turning this transform alone (not its parents) queues it: off when nothing that tracks it depends on
    // its own rotation (a collider centred on it that is the same every way round).
    void SetTurnTracking(bool enabled) { turnsTracked_ = enabled; }

private:
    friend class GameObject;
    friend class Scene;
    void MarkDirty(bool ownTurnOnly = false);
    // What a change does besides dropping this transform's own placement: flags, the changed list, the children.
    void MarkMoved(bool ownTurnOnly);
    void MarkInactiveDirty();
    // On activation: a placement that went stale while inactive counts as a change.
    void CatchUpAfterInactive();
    void AddTrackedAbove(int delta);  // to every ancestor's count of tracked transforms below it
    void Recompute() const;

    std::vector<Transform*> children_;
    int trackedBelow_ = 0;  // tracked transforms in this subtree, this one included
    int changedSlot_ = -1;  // index in the scene's changed list while queued
    Quaternion localRotation_;
    Vector3 localScale_{1, 1, 1};
    // What reading the world position and rotation and moving the transform touch lies side by side, from the
    // world matrix's translation on (a walking crowd's transforms do not stay in the near caches).
    mutable Matrix4x4 world_;
    mutable Quaternion worldRotation_;
    mutable bool dirty_ = true;
    // Every child is marked already (dirty, changed, nothing tracked below it), so a move need not visit them: a
    // walking character's parts lie far apart in memory. Cleared when a child is read, added or tracked.
    mutable bool childrenStale_ = false;
    mutable bool inverseValid_ = false;
    bool tracked_ = false;
    bool queued_ = false;
    bool turnsTracked_ = true;

public:
    // Set on every change of this transform or an ancestor; whoever reads it resets it. After a reset, moves set
    // it again once this transform's placement has been read (a subtree nobody read since its last change is
    // not walked again).
    bool hasChanged = true;

private:
    Vector3 localPosition_;
    Transform* parent_ = nullptr;
    mutable Matrix4x4 inverse_;  // last: read far less often than the rest
};

}  // namespace platform
