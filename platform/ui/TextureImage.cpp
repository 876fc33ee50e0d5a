/*
 * Fits a dynamic texture into its element's screen rectangle and, during static initialisation,
 * registers the component type with its serialised fields.
 */
#include "platform/ui/TextureImage.h"

namespace platform {

TextureImage::~TextureImage() = default;

Rect TextureImage::GetTextureScreenRect() const {
    if (!texture_ || !texture_->HasPixels()) return {};
    Rect r = GetScreenRect();
    if (!preserveAspect_ || r.width <= 0 || r.height <= 0) return r;
    const float aspect = static_cast<float>(texture_->width()) / static_cast<float>(texture_->height());
    // The rectangle is wider than the texture, so height limits the size. A square texture in a
    // 200 by 100 rectangle (2 > 1) becomes 100 wide, moved right by 50.
    if (r.width / r.height > aspect) {
        const float w = r.height * aspect;
        return {r.x + (r.width - w) / 2, r.y, w, r.height};
    }
    const float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) / 2, r.width, h};
}

std::vector<FieldInfo> TextureImage::SerialisedFields() {
    std::vector<FieldInfo> fields = GraphicFields<TextureImage>();
    fields.push_back(MakeField<TextureImage>("preserveAspect", &TextureImage::preserveAspect_));
    return fields;
}

}  // namespace platform

namespace {
const bool kTextureImageRegistered = platform::RegisterComponentType<platform::TextureImage>(
    "platform::TextureImage", platform::TextureImage::SerialisedFields());
}
