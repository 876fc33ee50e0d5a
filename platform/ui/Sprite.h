#pragma once
// A picture for images: a texture file (relative to the content folder) or a region of one, with its size in
// pixels. Sprites are data assets named in content:
//   {"type": "Sprite", "name": "CoinIcon", "texture": "textures/ui/coin.png"}
//   {"type": "Sprite", "name": "Panel", "texture": "textures/ui/panel.png", "border": [24, 24, 24, 24]}
// The size is read from the PNG file when not given.
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/math/Vector.h"

namespace platform {

class Sprite : public DataAsset {
public:
    Sprite() = default;
    ~Sprite() override;

    std::string texture;        // path under the content folder
    Vector2 offset;             // pixels from the texture's bottom-left corner (atlas regions)
    Vector2 size;               // pixels; zero: the whole texture
    float pixelsPerUnit = 100;  // > 0
    // Nine-slice border in pixels (left, bottom, right, top): a sliced image keeps these edges unstretched.
    Vector4 border;

    // The size in pixels: `size`, or the texture's (from its PNG header), or zero when neither is known.
    Vector2 pixelSize() const;
    // Reads the width and height from a PNG file's header; false when it is not a readable PNG.
    static bool ReadPngSize(const std::string& path, int& width, int& height);
    // The texture's file: `texture` under the content folder (empty when the sprite has none).
    std::string texturePath() const;

private:
    mutable bool probed_ = false;
    mutable Vector2 probedSize_;
};

}  // namespace platform
