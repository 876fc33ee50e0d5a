#pragma once
// A sprite drawn in a UI rectangle, tinted by its colour; a filled image shows only part of itself, by a fill
// amount from 0 to 1: horizontally, vertically or radially (90, 180 or 360 degrees around an origin, clockwise
// or not). The radial bar that confirms an entry and the content progress bars are filled images.
//
// Which part is shown is answered by IsFilledAt, in the rectangle's normalised coordinates, so that the front
// end and tests agree on it. Radial fills sweep an angle measured in those coordinates around the centre
// (Radial360), the middle of the origin edge (Radial180) or the origin corner (Radial90).
//
// In content the image type is "imageType" ("type" names the component):
//   {"type": "Image", "sprite": "RadialBar", "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0}
#include <vector>

#include "platform/core/FieldCodec.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Sprite.h"

namespace platform {

enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// Values of fillOrigin per method (the engine's numbering).
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

class Image : public Graphic {
public:
    Image() = default;
    ~Image() override;

    Sprite* sprite() const { return sprite_.get(); }
    void SetSprite(Sprite* s) { sprite_ = Ref<Sprite>(s); }
    ImageType type() const { return type_; }
    void SetType(ImageType t) { type_ = t; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m) { fillMethod_ = m; }
    int fillOrigin() const { return fillOrigin_; }  // see the Origin enumerations
    void SetFillOrigin(int o) { fillOrigin_ = o; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool c) { fillClockwise_ = c; }
    float fillAmount() const { return fillAmount_; }  // 0..1
    void SetFillAmount(float f) { fillAmount_ = Mathf::Clamp01(f); }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool p) { preserveAspect_ = p; }

    // Sizes the rectangle to the sprite's pixels (a sprite of 100 pixels per unit: one canvas unit per pixel).
    void SetNativeSize();

    // The rectangle the sprite covers in the element's own space: the element's rectangle, or with
    // preserveAspect the largest centred part of it with the sprite's aspect.
    Rect GetDrawRect() const;
    // Whether the point at normalised coordinates `uv` of the draw rectangle (0..1 each; outside is never
    // filled) is shown.
    bool IsFilledAt(Vector2 uv) const;
    // The same for a screen point (screen-space canvases).
    bool IsFilledAtScreenPoint(Vector2 screenPoint) const;

    // The sweep of a radial fill in normalised coordinates, for renderers that draw it as a shape.
    struct RadialSweep {
        Vector2 centre;   // where the angle is measured from
        Vector2 start;    // unit direction where the fill begins
        float total = 0;  // radians covered at fillAmount 1
        bool clockwise = true;
    };
    RadialSweep GetRadialSweep() const;

    static std::vector<FieldInfo> SerialisedFields();

private:
    Ref<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float fillAmount_ = 1;
    bool preserveAspect_ = false;
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::ImageType> {
    static constexpr std::pair<const char*, platform::ImageType> list[] = {
        {"Simple", platform::ImageType::Simple},
        {"Sliced", platform::ImageType::Sliced},
        {"Tiled", platform::ImageType::Tiled},
        {"Filled", platform::ImageType::Filled},
    };
    static constexpr const std::pair<const char*, platform::ImageType>* names = list;
    static constexpr std::size_t count = 4;
};

template <>
struct platform::EnumNames<platform::FillMethod> {
    static constexpr std::pair<const char*, platform::FillMethod> list[] = {
        {"Horizontal", platform::FillMethod::Horizontal}, {"Vertical", platform::FillMethod::Vertical},
        {"Radial90", platform::FillMethod::Radial90},     {"Radial180", platform::FillMethod::Radial180},
        {"Radial360", platform::FillMethod::Radial360},
    };
    static constexpr const std::pair<const char*, platform::FillMethod>* names = list;
    static constexpr std::size_t count = 5;
};
