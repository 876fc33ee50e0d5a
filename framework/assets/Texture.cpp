/*
 * Decodes PNG or JPEG data into RGBA pixels with stb_image, from memory or from a file read whole;
 * every failure gives a null pointer.
 */
#include "framework/assets/Texture.h"

#include <stb/stb_image.h>

#include <fstream>
#include <iterator>

namespace Tessaril::Assets {

std::shared_ptr<Texture> Texture::Decode(const std::vector<uint8_t>& bytes) {
    // Keeps the signature checks below inside the buffer; an empty file ends here too.
    if (bytes.size() < 8) return nullptr;
    // Only the two formats the service promises; stb would also take others (BMP, GIF, ...).
    const bool png = bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G';
    const bool jpeg = bytes[0] == 0xFF && bytes[1] == 0xD8;
    if (!png && !jpeg) return nullptr;
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb deliver four bytes per pixel whatever the picture holds; channels
    // receives the file's own count and is not used.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) return nullptr;
    auto texture = std::make_shared<Texture>();
    texture->width = w;
    texture->height = h;
    // The cast makes the product std::size_t instead of int; 1920 by 1080 gives 8,294,400 bytes.
    texture->pixels.assign(data, data + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(data);
    return texture;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto texture = Decode(bytes);
    if (texture) texture->sourcePath = file.string();
    return texture;
}

}  // namespace Tessaril::Assets
