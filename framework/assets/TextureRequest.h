#pragma once
// An asset request that ends with a decoded texture (LoadedTexture) when it succeeds.
#include <memory>

#include "framework/assets/AssetRequest.h"
#include "framework/assets/Texture.h"

namespace Tessaril::Assets {

class TextureRequest : public AssetRequest {
public:
    std::shared_ptr<Texture> LoadedTexture() const { return texture_; }

    // Decodes the file and finishes: status 200 with the decoder's error text when it is not PNG or JPEG.
    void LoadFrom(const std::filesystem::path& file);

private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace Tessaril::Assets
