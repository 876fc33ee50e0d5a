#include "platform/render/gl/SpriteAtlas.h"

#include <GLES3/gl3.h>

#include <algorithm>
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
}

const SpriteAtlas::Region& SpriteAtlas::File(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    Region region;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = path.empty() ? nullptr : stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Debug::LogWarning("SpriteAtlas: cannot read the texture " + path);
        return files_.emplace(path, region).first->second;
    }
    const int padded = w + 2, paddedH = h + 2;
    if (shelfX_ + padded > kSize) {
        shelfX_ = 0;
        shelfY_ += shelfHeight_;
        shelfHeight_ = 0;
    }
    if (padded > kSize || shelfY_ + paddedH > kSize) {
        Debug::LogWarning("SpriteAtlas: no room left for " + path + "; it draws as its colour");
        stbi_image_free(data);
        return files_.emplace(path, region).first->second;
    }
    // The picture with its edge repeated one pixel around it.
    for (int y = -1; y <= h; ++y) {
        int sy = std::clamp(y, 0, h - 1);
        for (int x = -1; x <= w; ++x) {
            int sx = std::clamp(x, 0, w - 1);
            std::size_t to = (static_cast<std::size_t>(shelfY_ + 1 + y) * kSize + (shelfX_ + 1 + x)) * 4;
            std::memcpy(&pixels_[to], data + (static_cast<std::size_t>(sy) * w + sx) * 4, 4);
        }
    }
    stbi_image_free(data);
    region.u0 = static_cast<float>(shelfX_ + 1) / kSize;
    region.v0 = static_cast<float>(shelfY_ + 1) / kSize;
    region.u1 = static_cast<float>(shelfX_ + 1 + w) / kSize;
    region.v1 = static_cast<float>(shelfY_ + 1 + h) / kSize;
    region.width = w;
    region.height = h;
    region.valid = true;
    dirtyTop_ = std::min(dirtyTop_, shelfY_);
    dirtyBottom_ = std::max(dirtyBottom_, shelfY_ + paddedH);
    shelfX_ += padded;
    shelfHeight_ = std::max(shelfHeight_, paddedH);
    return files_.emplace(path, region).first->second;
}

const SpriteAtlas::Region* SpriteAtlas::Find(const Sprite& sprite) {
    if (sprite.texture.empty()) return nullptr;
    auto it = sprites_.find(&sprite);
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

void SpriteAtlas::Bind(int unit) {
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (dirtyBottom_ > dirtyTop_) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, dirtyTop_, kSize, dirtyBottom_ - dirtyTop_, GL_RGBA, GL_UNSIGNED_BYTE,
                        &pixels_[static_cast<std::size_t>(dirtyTop_) * kSize * 4]);
        dirtyTop_ = kSize;
        dirtyBottom_ = 0;
    }
}

}  // namespace platform::gl
