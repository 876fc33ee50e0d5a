/*
 * Bind finds the entry for a texture's id, stamps it with the current frame and uploads the pixels
 * when the versions differ. EndFrame compares those stamps with the same counter and then advances
 * it, so it belongs after the frame's draws.
 */
#include "platform/render/gl/TextureCache.h"

#include <GLES3/gl3.h>

#include "platform/render/DynamicTexture.h"

namespace platform::gl {

namespace {
constexpr uint64_t kUnusedFrames = 3;
}

TextureCache::~TextureCache() {
    for (auto& [id, e] : entries_)
        if (e.name) glDeleteTextures(1, &e.name);
}

unsigned TextureCache::Bind(const DynamicTexture& texture) {
    // Returns before touching entries_, so a texture without pixels makes no entry and does not
    // keep an old one alive.
    if (!texture.HasPixels()) return 0;
    Entry& e = entries_[texture.id()];
    e.usedAt = frame_;
    if (!e.name) {
        glGenTextures(1, &e.name);
        glBindTexture(GL_TEXTURE_2D, e.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, e.name);
    }
    if (e.version != texture.version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        const void* data = texture.pixels()->data();
        // A new entry is 0 x 0, so its first upload also comes this way and allocates the storage;
        // later frames of the same size reuse it.
        if (e.width != texture.width() || e.height != texture.height())
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         data);
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, texture.width(), texture.height(), GL_RGBA, GL_UNSIGNED_BYTE, data);
        e.version = texture.version();
        e.width = texture.width();
        e.height = texture.height();
        ++uploads_;
    }
    return e.name;
}

void TextureCache::EndFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // An entry last bound in frame 10 survives the call ending frame 13 (3 is not above 3) and
        // goes in frame 14.
        if (frame_ - it->second.usedAt > kUnusedFrames) {
            if (it->second.name) glDeleteTextures(1, &it->second.name);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    ++frame_;
    lastUploads_ = uploads_;
    uploads_ = 0;
}

}  // namespace platform::gl
