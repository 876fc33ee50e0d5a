#pragma once
// The pictures of UI sprites packed into one RGBA texture, so a whole canvas draws in one call whatever sprites
// it shows. Texture files (PNG or JPEG through stb_image) are read on first use and packed on shelves, each
// with a one-pixel border copied from its edge so linear filtering never reaches a neighbour.
//
// Implements: lazy loading, shelf packing into a 2048 x 2048 texture, sub-regions of a file (atlas sprites with
// an offset and size), upload of what changed once a frame.
// Does not implement: repacking or eviction (a file that no longer fits is logged once and draws as its colour),
// mipmaps.
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class Sprite;
}

namespace platform::gl {

class SpriteAtlas {
public:
    struct Region {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // v0 is the picture's top row
        int width = 0, height = 0;             // pixels of the file
        bool valid = false;
    };

    SpriteAtlas() = default;
    ~SpriteAtlas();
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    void Initialize();
    // Where `sprite`'s picture lies in the atlas (its sub-region when it names one); null when the sprite has no
    // readable texture.
    const Region* Find(const Sprite& sprite);
    // The region of a whole file, loading it when it is new.
    const Region& File(const std::string& path);
    // Sends what changed to the GL texture and binds it to texture unit `unit`.
    void Bind(int unit);
    unsigned texture() const { return texture_; }
    static constexpr int kSize = 2048;

private:
    std::unordered_map<std::string, Region> files_;
    struct SpriteEntry {
        std::string texture;  // what the region was made for: an asset at a reused address is told apart
        float offsetX, offsetY, sizeX, sizeY;
        Region region;
    };
    std::unordered_map<const Sprite*, SpriteEntry> sprites_;
    std::vector<unsigned char> pixels_;
    unsigned texture_ = 0;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyTop_ = kSize, dirtyBottom_ = 0;  // rows to upload
};

}  // namespace platform::gl
