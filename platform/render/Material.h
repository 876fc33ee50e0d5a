#pragma once
// The look of a surface: a shader (look) name the front end knows, a main colour, an optional texture, and named
// float and colour properties ("_OutlineWidth"). Shared materials are data assets named in content:
//   {"type": "Material", "name": "Ground0", "shader": "Standard", "color": "#8a5a3c",
//    "floats": {"_OutlineWidth": 0}, "colors": {"_OutlineColor": "#ffffff"}}
// Per-renderer instances and materials made in code are runtime materials owned by the render module (see
// RenderState). Looks the front end draws: "Standard" (flat lit), "Unlit", "Transparent", "Outline" (lit, with
// an outline of "_OutlineWidth" pixels in "_OutlineColor"), "Particle".
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Vector.h"

namespace platform {

class Material : public DataAsset {
public:
    Material() = default;
    ~Material() override;

    // A runtime material owned by the render module of the current context.
    static Material& Create(std::string name = "Material");
    // A runtime copy of `source`, named "<name> (Instance)".
    static Material& Instantiate(const Material& source);

    const std::string& shader() const { return shader_; }
    void SetShader(std::string shader);
    // The main colour; also reachable as the colour property "_Color".
    Color color() const { return color_; }
    void SetColor(Color color);
    // A texture path relative to the content folder ("textures/ground.png"), or empty.
    const std::string& mainTexture() const { return mainTexture_; }
    void SetMainTexture(std::string path);

    bool HasProperty(std::string_view name) const;
    // 0 (floats) or white (colours) when the material has no such property.
    float GetFloat(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    Color GetColor(std::string_view name) const;
    void SetColor(std::string_view name, Color value);
    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, Color>& colors() const { return colors_; }

    void CopyPropertiesFromMaterial(const Material& other);

    // Bumped on every change, so the front end re-uploads only what changed.
    uint32_t version() const { return version_; }
    // A runtime material (instance or made in code), as opposed to a content asset.
    bool isRuntime() const { return runtime_; }

    static std::vector<FieldInfo> SerialisedFields();

private:
    friend class RenderState;
    void Touch() { ++version_; }

    std::string shader_ = "Standard";
    Color color_ = Color::white();
    std::string mainTexture_;
    std::map<std::string, float> floats_;
    std::map<std::string, Color> colors_;
    uint32_t version_ = 1;
    bool runtime_ = false;
};

}  // namespace platform
