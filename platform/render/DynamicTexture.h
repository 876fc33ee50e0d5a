#pragma once
// A picture that changes while the game runs (the frames of a video): RGBA pixels, rows top first, and a version
// that the front end compares so it uploads only what changed. Shared by whoever writes it (the video player) and
// whatever shows it (a UI texture image, a world quad); all use is on the main thread.
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class DynamicTexture {
public:
    using Pixels = std::vector<uint8_t>;

    DynamicTexture();
    DynamicTexture(const DynamicTexture&) = delete;
    DynamicTexture& operator=(const DynamicTexture&) = delete;

    // Unique for the process, so a renderer's cache never confuses two textures made at one address.
    uint64_t id() const { return id_; }
    int width() const { return width_; }
    int height() const { return height_; }
    uint64_t version() const { return version_; }
    bool HasPixels() const { return pixels_ != nullptr; }
    const std::shared_ptr<const Pixels>& pixels() const { return pixels_; }

    // Takes the frame without copying it; a buffer that is not width * height * 4 bytes is refused (false).
    bool SetPixels(int width, int height, std::shared_ptr<const Pixels> pixels);
    // Shows nothing again (the owner stopped playing).
    void Clear();

private:
    uint64_t id_;
    int width_ = 0;
    int height_ = 0;
    uint64_t version_ = 0;
    std::shared_ptr<const Pixels> pixels_;
};

}  // namespace platform
