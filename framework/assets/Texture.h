#pragma once
// A picture decoded from a cached file: its size and its pixels, four bytes (RGBA) per pixel, rows top first.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Tessaril::Assets {

class Texture {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4
    std::string sourcePath;

    // Decodes PNG or JPEG bytes; none when they are neither (or are damaged).
    static std::shared_ptr<Texture> Decode(const std::vector<uint8_t>& bytes);
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);
};

}  // namespace Tessaril::Assets
