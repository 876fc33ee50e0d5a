#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace platform {

void Transform::MarkDirty(bool ownTurnOnly) {
    dirty_ = true;
    MarkMoved(ownTurnOnly);
}

void Transform::MarkMoved(bool ownTurnOnly) {
    // Every active descendant's world placement follows this one; the walk goes down wherever a change flag or
    // a tracked transform must still be reached.
    hasChanged = true;
    if (tracked_ && !queued_ && gameObject_ && (turnsTracked_ || !ownTurnOnly)) {
        queued_ = true;
        gameObject().scene().QueueChanged(*this);
    }
    if (childrenStale_) return;
    auto stale = [](const Transform* c) { return c->dirty_ && c->hasChanged && !c->trackedBelow_; };
    bool allStale = true;
    for (Transform* c : children_) {
        // A subtree left unread since its last change, with nothing tracked in it, is marked already: a dirty
        // node's descendants are all dirty.
        if (stale(c)) continue;
        if (c->gameObject().activeInHierarchy())
            c->MarkDirty();
        else
            c->MarkInactiveDirty();
        allStale = allStale && stale(c);
    }
    childrenStale_ = allStale;
}

void Transform::MarkInactiveDirty() {
    // An inactive subtree (a pool under a walking character) only needs its cached placement dropped: its
    // colliders are out of the physics world and its change flags catch up when it is activated. A dirty node's
    // descendants are all dirty already (reading a node recomputes its dirty ancestors first), so a subtree that
    // was not read since the last move costs one check.
    if (dirty_) return;
    dirty_ = true;
    for (Transform* c : children_) c->MarkInactiveDirty();
}

void Transform::CatchUpAfterInactive() {
    if (!dirty_) return;
    hasChanged = true;
    if (tracked_ && !queued_) {
        queued_ = true;
        gameObject().scene().QueueChanged(*this);
    }
}

void Transform::AddTrackedAbove(int delta) {
    for (Transform* p = parent_; p; p = p->parent_) {
        p->trackedBelow_ += delta;
        p->childrenStale_ = false;
    }
}

void Transform::SetChangeTracking(bool enabled) {
    if (enabled != tracked_) {
        trackedBelow_ += enabled ? 1 : -1;
        AddTrackedAbove(enabled ? 1 : -1);
    }
    tracked_ = enabled;
    if (!enabled && queued_) {
        // Leave the entry; the scene skips untracked transforms when handing the list out.
    }
}

namespace {

// Whether `m` only moves: its rotation and scale part the identity, its bottom row (0, 0, 0, 1).
bool OnlyTranslates(const Matrix4x4& m) {
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 4; ++row)
            if (m.m[c][row] != (c == row ? 1.0f : 0.0f)) return false;
    return m.m[3][3] == 1.0f;
}

}  // namespace

void Transform::Recompute() const {
    Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        const Matrix4x4& above = parent_->localToWorldMatrix();
        if (OnlyTranslates(above)) {
            // Under a parent that only moves (a map's root, most often), the product's sums without their
            // products by 0 and 1: the same result to the bit for a finite placement, at a fifth of the work.
            for (int c = 0; c < 4; ++c) {
                for (int row = 0; row < 3; ++row)
                    world_.m[c][row] = (0.0f + local.m[c][row]) + above.m[3][row] * local.m[c][3];
                world_.m[c][3] = 0.0f + local.m[c][3];
            }
        } else {
            world_ = above * local;
        }
        worldRotation_ = parent_->rotation() * localRotation_;
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
    inverseValid_ = false;
    if (parent_) parent_->childrenStale_ = false;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) Recompute();
    return world_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    const Matrix4x4& world = localToWorldMatrix();
    if (!inverseValid_) {
        inverse_ = world.Inverse();
        inverseValid_ = true;
    }
    return inverse_;
}

Vector3 Transform::position() const {
    const Matrix4x4& m = localToWorldMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

Quaternion Transform::rotation() const {
    if (dirty_) Recompute();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) s = Vector3::Scale(s, p->localScale_);
    return s;
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    MarkDirty(true);
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

void Transform::SetPosition(Vector3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    if (dirty_) {
        MarkDirty();
        return;
    }
    // A clean placement whose translation alone changes stays valid with the new one (its parent is clean too: a
    // dirty node's descendants are all dirty), so the next read need not rebuild it: a walker moves every frame.
    world_.m[3][0] = p.x;
    world_.m[3][1] = p.y;
    world_.m[3][2] = p.z;
    inverseValid_ = false;
    MarkMoved(false);
}

void Transform::SetRotation(Quaternion q) {
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    MarkDirty(true);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q).normalized();
    MarkDirty();
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::Rotate(Vector3 euler, bool worldSpace) {
    Quaternion r = Quaternion::Euler(euler);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
    SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    if (parent && parent->IsChildOf(*this)) return;  // would make a cycle
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    AddTrackedAbove(-trackedBelow_);
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->childrenStale_ = false;
    }
    AddTrackedAbove(trackedBelow_);
    gameObject().scene().HierarchyChanged();
    if (worldPositionStays) {
        localPosition_ = parent_ ? parent_->InverseTransformPoint(wp) : wp;
        localRotation_ = (parent_ ? Quaternion::Inverse(parent_->rotation()) * wr : wr).normalized();
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::one();
        localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
    }
    MarkDirty();
    gameObject().UpdateActiveInHierarchy(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == part && !c->gameObject().isDestroyPending()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& v = parent_->children_;
    std::erase(v, this);
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

}  // namespace platform
