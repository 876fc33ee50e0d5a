#pragma once
// The GL side of dynamic textures: one GL texture per DynamicTexture, uploaded again only when its version
// changed (a new video frame), and freed once no draw has used it for a few frames.
#include <cstdint>
#include <unordered_map>

namespace platform {
class DynamicTexture;
}

namespace platform::gl {

class TextureCache {
public:
    TextureCache() = default;
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The GL texture showing `texture`, bound to the active unit; 0 when it has no pixels.
    unsigned Bind(const DynamicTexture& texture);
    // Frees what was not bound since the last call but a few; call once per frame.
    void EndFrame();
    int uploadsLastFrame() const { return lastUploads_; }

private:
    struct Entry {
        unsigned name = 0;
        uint64_t version = 0;
        int width = 0, height = 0;
        uint64_t usedAt = 0;
    };
    std::unordered_map<uint64_t, Entry> entries_;
    uint64_t frame_ = 0;
    int uploads_ = 0, lastUploads_ = 0;
};

}  // namespace platform::gl
