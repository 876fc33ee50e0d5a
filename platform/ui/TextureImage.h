#pragma once
// A dynamic texture drawn in a UI rectangle (the frames of a video ad), tinted by its colour, optionally keeping
// the texture's aspect (centred). While the texture has no pixels nothing is drawn, so a creative that is still
// preparing never shows half a picture.
#include <memory>

#include "platform/render/DynamicTexture.h"
#include "platform/ui/Graphic.h"

namespace platform {

class TextureImage : public Graphic {
public:
    TextureImage() = default;
    ~TextureImage() override;

    const std::shared_ptr<DynamicTexture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<DynamicTexture> texture) { texture_ = std::move(texture); }
    bool preserveAspect() const { return preserveAspect_; }
    void SetPreserveAspect(bool p) { preserveAspect_ = p; }

    // The part of the screen rectangle the texture covers: all of it, or with preserveAspect the largest centred
    // part with the texture's aspect. Empty while there are no pixels.
    Rect GetTextureScreenRect() const;

    static std::vector<FieldInfo> SerialisedFields();

private:
    std::shared_ptr<DynamicTexture> texture_;
    bool preserveAspect_ = true;
};

}  // namespace platform
