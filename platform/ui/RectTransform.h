#pragma once
// The layout rectangle of a UI element, a component beside the object's Transform (the core's class, which stays
// the one source of truth for where the element is): anchors in the parent's rectangle, a pivot, a size delta
// and the anchored position (the pivot's offset from the anchors' reference point).
//
// In a screen-space canvas, world positions are screen pixels (the canvas root sits at the screen's centre,
// scaled by the canvas scale), so a tween that moves transform().position moves the element on screen and
// anchoredPosition() reads the result. Setting anchoredPosition moves the transform; when a parent's size changes
// (a screen resize, SetSizeDelta), children keep their anchored positions, as the engine's layout does.
//
// A UI object without a RectTransform lays out as a default one: anchors and pivot at (0.5, 0.5), 100 x 100.
// In content write "anchoredPosition", not "position", for UI objects ("position" is the local position and
// wins when both are given).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Rect.h"

namespace platform {

class Transform;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

class RectTransform : public Component {
public:
    RectTransform() = default;
    ~RectTransform() override;

    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    Vector2 anchoredPosition() const { return CurrentAnchoredPosition(); }
    void SetAnchoredPosition(Vector2 v);
    // The size along one axis, keeping the anchors (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);

    // The rectangle in the element's own space: origin at the pivot.
    Rect rect() const { return RectOf(transform()); }
    // The four corners in world space (screen pixels in a screen-space canvas): bottom-left, top-left, top-right,
    // bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const { WorldCornersOf(transform(), corners); }

    // Layout of any transform, with or without a RectTransform.
    static Rect RectOf(const Transform& t);
    static Vector2 SizeOf(const Transform& t);
    static void WorldCornersOf(const Transform& t, Vector3 corners[4]);
    // The bounding rectangle on the screen, pixels: screen-space canvases directly, world-space canvases through
    // the main camera (an empty rect without one).
    static Rect ScreenRectOf(const Transform& t);
    // Whether a screen point falls inside the element (rotation and scale respected; screen-space canvases only).
    static bool ContainsScreenPoint(const Transform& t, Vector2 screenPoint);

    // Keeps the transform at the anchored position after parents changed size, and takes up moves made through
    // the transform. The UI calls it before it reads layout; callers rarely need to.
    void Sync();
    // Sync for every RectTransform under `t` (not `t` itself).
    static void SyncChildren(Transform& t);
    // Sync when the parent's rectangle is already known (the UI walk), and this element's rectangle in it.
    void SyncIn(const Rect& parentRect);
    Rect RectIn(const Rect& parentRect) const;
    static Rect DefaultRect() { return {-50, -50, 100, 100}; }
    // A screen point in the element's own space (screen-space canvases; rotation and scale respected).
    static Vector2 LocalPointOf(const Transform& t, Vector2 screenPoint);

    static std::vector<FieldInfo> SerialisedFields();

protected:
    void Awake() override { Sync(); }

private:
    Vector2 AnchorReference() const;
    Vector2 AnchorReferenceIn(const Rect& parentRect) const;
    void SyncWithReference(Vector2 reference);
    Vector2 CurrentAnchoredPosition() const;
    void Place(Vector2 anchored);
    void AfterResize();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchored_;
    Vector2 writtenLocal_;  // the local x, y this component last gave the transform
    bool placed_ = false;   // anchored_ and writtenLocal_ describe the transform
};

}  // namespace platform
