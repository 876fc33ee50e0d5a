#pragma once
// A light the front end shades with: directional (the sun of the flat-shaded look), point or spot.
// In content the kind is "lightType" ("type" names the component): {"type": "Light", "lightType": "Directional"}
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

class Light : public Component {
public:
    Light() = default;
    ~Light() override;

    LightType type() const { return type_; }
    void SetType(LightType t) { type_ = t; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float intensity() const { return intensity_; }  // >= 0; 1 is the sun's usual strength
    void SetIntensity(float i) { intensity_ = i < 0 ? 0 : i; }
    float range() const { return range_; }  // world units, point and spot lights
    void SetRange(float r) { range_ = r; }
    float spotAngle() const { return spotAngle_; }  // degrees, spot lights
    void SetSpotAngle(float a) { spotAngle_ = a; }
    // Directional lights shine along the object's forward axis.
    Vector3 direction() const;

    static std::vector<FieldInfo> SerialisedFields();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    LightType type_ = LightType::Directional;
    Color color_ = Color::white();
    float intensity_ = 1;
    float range_ = 10;
    float spotAngle_ = 30;
    int slot_ = -1;
};

}  // namespace platform

template <>
struct platform::EnumNames<platform::LightType> {
    static constexpr std::pair<const char*, platform::LightType> list[] = {
        {"Spot", platform::LightType::Spot},
        {"Directional", platform::LightType::Directional},
        {"Point", platform::LightType::Point},
    };
    static constexpr const std::pair<const char*, platform::LightType>* names = list;
    static constexpr std::size_t count = 3;
};
