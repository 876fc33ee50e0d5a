/*
 * Gives each texture an id from a process-wide counter and swaps in shared pixel buffers, raising
 * version_ with each accepted change.
 */
#include "platform/render/DynamicTexture.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<uint64_t> nextDynamicTextureId{1};
}

DynamicTexture::DynamicTexture() : id_(nextDynamicTextureId.fetch_add(1)) {}

bool DynamicTexture::SetPixels(int width, int height, std::shared_ptr<const Pixels> pixels) {
    // Widens before multiplying, so large sizes do not overflow int. A 2 x 2 picture needs 16
    // bytes.
    if (width <= 0 || height <= 0 || !pixels ||
        pixels->size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    width_ = width;
    height_ = height;
    pixels_ = std::move(pixels);
    ++version_;
    return true;
}

void DynamicTexture::Clear() {
    // Clearing an empty texture leaves the version alone, so no change is signalled.
    if (!pixels_) return;
    pixels_.reset();
    width_ = height_ = 0;
    ++version_;
}

}  // namespace platform
