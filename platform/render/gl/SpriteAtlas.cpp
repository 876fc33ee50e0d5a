/*
 * Fills one texture from two sides: pictures go on shelves from the top, glyphs into the rows from
 * kGlyphTop down. Find turns a sprite into a region by way of File, which decodes a file and hands
 * it to Pack, while PackGlyph takes bitmaps directly. They write to the CPU copy in pixels_ and
 * widen a range of dirty rows; nothing reaches GL until Bind uploads that range. Initialize has to
 * run first, because packing writes straight into pixels_ and Bind needs the texture.
 */
#include "platform/render/gl/SpriteAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <stb/stb_image.h>

#include "platform/core/Debug.h"
#include "platform/ui/Sprite.h"

namespace platform::gl {

SpriteAtlas::~SpriteAtlas() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void SpriteAtlas::Initialize() {
    pixels_.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    std::vector<unsigned char> white(4 * 4 * 4, 255);
    // The first picture packed, so it sits at the origin: its inner texels run from 1 to 5 and the
    // centre taken below is 3 / 2048.
    white_ = Pack(white.data(), 4, 4, "white");
    // Sampled at its centre, so filtering never reaches the border.
    white_.u0 = white_.u1 = (white_.u0 + white_.u1) / 2;
    white_.v0 = white_.v1 = (white_.v0 + white_.v1) / 2;
    constexpr int kDisc = 256;  // pixels across: its edge stays soft, not blurred, up to about this size on screen
    std::vector<unsigned char> disc(static_cast<std::size_t>(kDisc) * kDisc * 4, 255);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kDisc / 2.0f,
                        dy = static_cast<float>(y) + 0.5f - kDisc / 2.0f;
            // Fades over one pixel across the rim: a texel centre 127.5 from the middle gets 1,
            // one at 128 gets 0.5 and one at 128.5 gets 0.
            const float coverage = std::clamp(kDisc / 2.0f - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
            disc[(static_cast<std::size_t>(y) * kDisc + x) * 4 + 3] = static_cast<unsigned char>(coverage * 255 + 0.5f);
        }
    disc_ = Pack(disc.data(), kDisc, kDisc, "disc");
}

// Rows are half open, top included and bottom not. The empty range is kSize to 0, so the first
// call replaces both ends.
void SpriteAtlas::MarkDirty(int top, int bottom) {
    dirtyTop_ = std::min(dirtyTop_, top);
    dirtyBottom_ = std::max(dirtyBottom_, bottom);
}

SpriteAtlas::Region SpriteAtlas::Pack(const unsigned char* data, int w, int h, const std::string& name) {
    Region region;
    const int padded = w + 2, paddedH = h + 2;
    // A picture that does not fit to the right opens a new shelf below the tallest one of the
    // current shelf.
    if (shelfX_ + padded > kSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    // Tested after the shelf may have moved down. With the border counted, 2046 pixels is the
    // widest picture accepted. The region returned here has valid false, which callers take as
    // having no picture.
    if (padded > kSize || shelfY_ + paddedH > kGlyphTop) {
        Debug::LogWarning("SpriteAtlas: no room left for " + name + "; it draws as its colour");
        return region;
    }
    // The picture with its edge repeated one pixel around it.
    for (int y = -1; y <= h; ++y) {
        // Row -1 reads row 0 and row h reads row h - 1; with the same clamp on x, the corners are
        // filled too.
        int sy = std::clamp(y, 0, h - 1);
        for (int x = -1; x <= w; ++x) {
            int sx = std::clamp(x, 0, w - 1);
            std::size_t to = (static_cast<std::size_t>(shelfY_ + 1 + y) * kSize + (shelfX_ + 1 + x)) * 4;
            std::memcpy(&pixels_[to], data + (static_cast<std::size_t>(sy) * w + sx) * 4, 4);
        }
    }
    // The coordinates leave the border out, so a quad shows just the picture itself.
    region.u0 = static_cast<float>(shelfX_ + 1) / kSize;
    region.v0 = static_cast<float>(shelfY_ + 1) / kSize;
    region.u1 = static_cast<float>(shelfX_ + 1 + w) / kSize;
    region.v1 = static_cast<float>(shelfY_ + 1 + h) / kSize;
    region.width = w;
    region.height = h;
    region.valid = true;
    MarkDirty(shelfY_, shelfY_ + paddedH);
    shelfX_ += padded;
    shelfHeight_ = std::max(shelfHeight_, paddedH);
    return region;
}

bool SpriteAtlas::PackGlyph(int w, int h, const unsigned char* coverage, int pitch, Region& out) {
    // Glyphs get an empty column and row after them instead of a copied border, hence w + 1 here
    // and glyphShelf_ + 1 below.
    if (glyphX_ + w + 1 > kSize) {
        glyphX_ = 0;
        glyphY_ += glyphShelf_ + 1;
        glyphShelf_ = 0;
    }
    if (w + 1 > kSize || glyphY_ + h + 1 > kSize) return false;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels_[(static_cast<std::size_t>(glyphY_ + y) * kSize + glyphX_ + x) * 4];
            p[0] = p[1] = p[2] = 255;
            // Rows of the source are pitch bytes apart, which may be more than w.
            p[3] = coverage[y * pitch + x];
        }
    out.u0 = static_cast<float>(glyphX_) / kSize;
    out.v0 = static_cast<float>(glyphY_) / kSize;
    out.u1 = static_cast<float>(glyphX_ + w) / kSize;
    out.v1 = static_cast<float>(glyphY_ + h) / kSize;
    out.width = w;
    out.height = h;
    // A glyph without pixels, such as a space, still returns true; valid tells the caller there is
    // nothing to draw.
    out.valid = w > 0 && h > 0;
    MarkDirty(glyphY_, glyphY_ + h);
    glyphX_ += w + 1;
    glyphShelf_ = std::max(glyphShelf_, h);
    return true;
}

void SpriteAtlas::ResetGlyphs() {
    // Old coverage has to go, or it would show in the gaps between the glyphs packed next. The
    // picture rows above stay as they are.
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(kGlyphTop) * kSize * 4, pixels_.end(), 0);
    glyphX_ = glyphShelf_ = 0;
    glyphY_ = kGlyphTop;
    MarkDirty(kGlyphTop, kSize);
}

const SpriteAtlas::Region& SpriteAtlas::File(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    Region region;
    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which is the layout Pack copies.
    unsigned char* data = path.empty() ? nullptr : stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Debug::LogWarning("SpriteAtlas: cannot read the texture " + path);
        // The failure is stored as an invalid region, so the file is neither read nor logged
        // again. The reference stays good as files_ grows, since unordered_map does not move its
        // elements.
        return files_.emplace(path, region).first->second;
    }
    region = Pack(data, w, h, path);
    stbi_image_free(data);
    return files_.emplace(path, region).first->second;
}

const SpriteAtlas::Region* SpriteAtlas::Find(const Sprite& sprite) {
    if (sprite.texture.empty()) return nullptr;
    auto it = sprites_.find(&sprite);
    // The key is an address, so an entry is trusted only while texture, offset and size still
    // match; an edited sprite gets a new region.
    if (it != sprites_.end() && (it->second.texture != sprite.texture || it->second.offsetX != sprite.offset.x ||
                                 it->second.offsetY != sprite.offset.y || it->second.sizeX != sprite.size.x ||
                                 it->second.sizeY != sprite.size.y)) {
        sprites_.erase(it);
        it = sprites_.end();
    }
    if (it == sprites_.end()) {
        Region r = File(sprite.texturePath());
        // An atlas sprite shows part of its file: offset and size in pixels from the file's bottom-left.
        if (r.valid && sprite.size.x > 0 && sprite.size.y > 0) {
            // du and dv are one file pixel in texture coordinates. With offset (64, 32) and size
            // (128, 128), the left edge is u0 + 64 / 2048 and the bottom is v1 - 32 / 2048, since
            // v grows downwards. width and height stay those of the whole file.
            float du = (r.u1 - r.u0) / static_cast<float>(r.width), dv = (r.v1 - r.v0) / static_cast<float>(r.height);
            float left = r.u0 + sprite.offset.x * du, bottom = r.v1 - sprite.offset.y * dv;
            r.u0 = left;
            r.u1 = left + sprite.size.x * du;
            r.v1 = bottom;
            r.v0 = bottom - sprite.size.y * dv;
        }
        SpriteEntry entry{sprite.texture, sprite.offset.x, sprite.offset.y, sprite.size.x, sprite.size.y, r};
        it = sprites_.emplace(&sprite, std::move(entry)).first;
    }
    return it->second.region.valid ? &it->second.region : nullptr;
}

// Leaves `unit` as the active texture unit.
void SpriteAtlas::Bind(int unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
    // Whole rows are sent, so the source pointer needs just the first dirty row and no row length
    // setting.
    if (dirtyBottom_ > dirtyTop_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, kSize, dirtyBottom_ - dirtyTop_, GL_RGBA, GL_UNSIGNED_BYTE,
                        &pixels_[static_cast<std::size_t>(dirtyTop_) * kSize * 4]);
        dirtyTop_ = kSize;
        dirtyBottom_ = 0;
    }
}

}  // namespace platform::gl
