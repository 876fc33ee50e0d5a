/*
 * Resolves where a sprite's texture lives and how large it is in pixels. A size set in the data
 * wins; otherwise the first request reads the PNG header at the resolved path, and the outcome is
 * kept for later calls.
 */
#include "platform/ui/Sprite.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/core/ContentDatabase.h"
#include "platform/core/EngineContext.h"
#include "platform/core/TypeRegistry.h"

namespace platform {

// Out of line, so that using the class links this file and its field table with it.
Sprite::~Sprite() = default;

bool Sprite::ReadPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    // 24 bytes reach through the 8-byte signature, the chunk's length and type, then its width at
    // 16 and height at 20, both big-endian.
    unsigned char header[24];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (int i = 0; i < 8; ++i)
        if (header[i] != kSignature[i]) return false;
    if (header[12] != 'I' || header[13] != 'H' || header[14] != 'D' || header[15] != 'R') return false;
    auto be32 = [&](int at) {
        return static_cast<uint32_t>(header[at]) << 24 | static_cast<uint32_t>(header[at + 1]) << 16 |
               static_cast<uint32_t>(header[at + 2]) << 8 | static_cast<uint32_t>(header[at + 3]);
    };
    uint32_t w = be32(16), h = be32(20);
    // The limit of 65536 keeps the casts to int from overflowing; on failure width and height stay
    // untouched.
    if (w == 0 || h == 0 || w > 1u << 16 || h > 1u << 16) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

std::string Sprite::texturePath() const {
    if (texture.empty()) return {};
    EngineContext* ctx = EngineContext::TryCurrent();
    ContentDatabase* db = ctx ? ctx->Find<ContentDatabase>() : nullptr;
    std::filesystem::path file(texture);
    // Without a content database a relative path is returned as written.
    if (db && file.is_relative()) file = db->root() / file;
    return file.string();
}

Vector2 Sprite::pixelSize() const {
    if (size.x > 0 && size.y > 0) return size;
    if (!probed_) {
        // Set before reading, so a failed read is remembered too, as zero.
        probed_ = true;
        int w = 0, h = 0;
        if (!texture.empty() && ReadPngSize(texturePath(), w, h))
            probedSize_ = {static_cast<float>(w), static_cast<float>(h)};
    }
    return probedSize_;
}

}  // namespace platform

DUNMERE_ASSET(platform::Sprite, FIELD(texture), FIELD(offset), FIELD(size), FIELD(pixelsPerUnit), FIELD(border));
