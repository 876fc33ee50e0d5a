#pragma once
// The root of a UI tree. A screen-space canvas covers the screen: its root sits at the screen's centre and is
// scaled so that the reference resolution (1080 x 1920, portrait) fits the actual screen, blending between
// matching the width (matchWidthOrHeight 0) and the height (1) on a log scale, as the engine's canvas scaler
// does. Elements are laid out in canvas units; world positions below a screen-space canvas are screen pixels.
// A world-space canvas is placed by its own transform and sized by its RectTransform (tourists' panels).
//
// Canvases draw in sortingOrder, lower first; among equal orders the one created first is below. A nested canvas
// with overrideSorting draws its subtree at its own order.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

class Transform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };
enum class CanvasScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class Canvas : public Component {
public:
    Canvas() = default;
    ~Canvas() override;

    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool o) { overrideSorting_ = o; }

    CanvasScaleMode scaleMode() const { return scaleMode_; }
    void SetScaleMode(CanvasScaleMode mode);
    Vector2 referenceResolution() const { return referenceResolution_; }  // canvas units, both > 0
    void SetReferenceResolution(Vector2 r);
    float matchWidthOrHeight() const { return match_; }  // 0 = match width, 1 = match height
    void SetMatchWidthOrHeight(float m);
    float constantScaleFactor() const { return constantScale_; }  // ConstantPixelSize mode, > 0
    void SetConstantScaleFactor(float s);

    // Screen pixels per canvas unit (1 for world-space canvases).
    float scaleFactor() const;
    // Size of a screen-space root canvas in canvas units (the screen divided by the scale); the RectTransform
    // size of other canvases.
    Vector2 size() const;
    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Whether the canvas (through its root) draws on the screen rather than in the world.
    bool isScreenSpace() const;

    // Places a screen-space root on the screen and lays its elements out again. Runs by itself when the canvas is
    // enabled, its settings change or the screen is resized.
    void Refresh();
    // Only the first half of Refresh: the root's place and scale.
    void Place();
    static void ForceUpdateCanvases();

    // The screen-space root canvas that drives the size and place of `t`, if `t` is one.
    static const Canvas* DrivingCanvas(const Transform& t);

    static std::vector<FieldInfo> SerialisedFields();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1080, 1920};
    float match_ = 0.5f;
    float constantScale_ = 1;
    int slot_ = -1;
    // The scale of a screen-space root, kept from its last Place (the screen and settings it was made for).
    float ComputeScale() const;
    bool cacheValid_ = false;
    float cachedScale_ = 1;
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::RenderMode> {
    static constexpr std::pair<const char*, platform::RenderMode> list[] = {
        {"ScreenSpaceOverlay", platform::RenderMode::ScreenSpaceOverlay},
        {"ScreenSpaceCamera", platform::RenderMode::ScreenSpaceCamera},
        {"WorldSpace", platform::RenderMode::WorldSpace},
    };
    static constexpr const std::pair<const char*, platform::RenderMode>* names = list;
    static constexpr std::size_t count = 3;
};

template <>
struct platform::EnumNames<platform::CanvasScaleMode> {
    static constexpr std::pair<const char*, platform::CanvasScaleMode> list[] = {
        {"ConstantPixelSize", platform::CanvasScaleMode::ConstantPixelSize},
        {"ScaleWithScreenSize", platform::CanvasScaleMode::ScaleWithScreenSize},
    };
    static constexpr const std::pair<const char*, platform::CanvasScaleMode>* names = list;
    static constexpr std::size_t count = 2;
};
