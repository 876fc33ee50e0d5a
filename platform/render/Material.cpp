/*
 * Holds a surface's look as a few fixed values plus two maps of named properties. The name
 * "_Color" is routed to color_ by the colour accessors, so the main colour has one home and cannot
 * disagree with a map entry. The setters and the copy end in Touch, which raises the version that
 * readers compare.
 */
#include "platform/render/Material.h"

#include "platform/render/RenderState.h"

namespace platform {

// Out of line, so that using the class links this file and its field table with it.
Material::~Material() = default;

namespace {
constexpr std::string_view kMainColor = "_Color";
}

Material& Material::Create(std::string name) {
    Material& m = RenderState::Current().CreateMaterial();
    m.SetName(std::move(name));
    return m;
}

Material& Material::Instantiate(const Material& source) {
    // The suffix is added each time, so an instance of "Ground0 (Instance)" is named "Ground0
    // (Instance) (Instance)".
    Material& m = Create(source.name() + " (Instance)");
    m.CopyPropertiesFromMaterial(source);
    return m;
}

void Material::SetShader(std::string shader) {
    shader_ = std::move(shader);
    Touch();
}

void Material::SetColor(Color color) {
    color_ = color;
    Touch();
}

void Material::SetMainTexture(std::string path) {
    mainTexture_ = std::move(path);
    Touch();
}

bool Material::HasProperty(std::string_view name) const {
    // The main colour is a member and so exists on each material, even one whose maps are empty.
    if (name == kMainColor) return true;
    std::string key(name);
    return floats_.count(key) > 0 || colors_.count(key) > 0;
}

float Material::GetFloat(std::string_view name) const {
    auto it = floats_.find(std::string(name));
    // Looks up without inserting, so reading an unset property does not make HasProperty true.
    return it == floats_.end() ? 0.0f : it->second;
}

void Material::SetFloat(std::string_view name, float value) {
    floats_[std::string(name)] = value;
    Touch();
}

Color Material::GetColor(std::string_view name) const {
    if (name == kMainColor) return color_;
    auto it = colors_.find(std::string(name));
    return it == colors_.end() ? Color::white() : it->second;
}

void Material::SetColor(std::string_view name, Color value) {
    if (name == kMainColor)
        color_ = value;
    else
        colors_[std::string(name)] = value;
    // Raised even when the new value equals the old one.
    Touch();
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // The name, runtime_ and version_ stay this material's own. Copying the version could repeat a
    // number a reader has already seen here, and the change would be missed.
    shader_ = other.shader_;
    color_ = other.color_;
    mainTexture_ = other.mainTexture_;
    floats_ = other.floats_;
    colors_ = other.colors_;
    Touch();
}

std::vector<FieldInfo> Material::SerialisedFields() {
    using Self = Material;
    return {FIELD_AS("shader", shader_), FIELD_AS("color", color_), FIELD_AS("mainTexture", mainTexture_),
            FIELD_AS("floats", floats_), FIELD_AS("colors", colors_)};
}

}  // namespace platform

namespace {
const bool kMaterialRegistered =
    platform::RegisterAssetType<platform::Material>("platform::Material", platform::Material::SerialisedFields());
}
