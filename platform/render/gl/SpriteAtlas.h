#pragma once
// Everything the UI draws from, packed into one RGBA texture, so a whole canvas draws in one call with one
// plain shader (colour times texel) whatever sprites and texts it shows: the pictures of UI sprites, a white
// patch for plain colours, a disc for round sprites without a picture, and the glyphs of texts (white, their
// coverage in alpha). Texture files (PNG or JPEG through stb_image) are read on first use and packed on shelves,
// each with a one-pixel border copied from its edge so linear filtering never reaches a neighbour.
//
// Implements: lazy loading, shelf packing of pictures into the top kGlyphTop rows of a 2048 x 2048 texture and of
// glyphs into the rows below, sub-regions of a file (atlas sprites with an offset and size), upload of the rows
// that changed once a frame, emptying the glyph rows when they are full.
// Does not implement: repacking or eviction of pictures (a file that no longer fits is logged once and draws as
// its colour), mipmaps.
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
    // A patch of white: plain colours sample it.
    const Region& White() const { return white_; }
    // A white disc with a soft edge on a clear square, for round sprites that have no picture.
    const Region& Disc() const { return disc_; }
    // Packs a glyph's coverage bitmap (`pitch` bytes a row, top row first) into the glyph rows; false when they
    // are full (ResetGlyphs, then pack again).
    bool PackGlyph(int width, int height, const unsigned char* coverage, int pitch, Region& out);
    // Empties the glyph rows: every glyph region handed out before is void.
    void ResetGlyphs();
    // Where `sprite`'s picture lies in the atlas (its sub-region when it names one); null when the sprite has no
    // readable texture.
    const Region* Find(const Sprite& sprite);
    // The region of a whole file, loading it when it is new.
    const Region& File(const std::string& path);
    // Sends what changed to the GL texture and binds it to texture unit `unit`.
    void Bind(int unit);
    unsigned texture() const { return texture_; }
    static constexpr int kSize = 2048;
    static constexpr int kGlyphTop = 1536;  // rows from here down hold glyphs

private:
    // Copies a `w` x `h` RGBA picture onto the picture shelves with its edge repeated around it.
    Region Pack(const unsigned char* rgba, int w, int h, const std::string& name);
    void MarkDirty(int top, int bottom);
    Region white_, disc_;
    int glyphX_ = 0, glyphY_ = kGlyphTop, glyphShelf_ = 0;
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
