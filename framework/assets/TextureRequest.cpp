/*
 * Loads the texture within the call itself, so the request goes from Loading to its end before
 * LoadFrom returns.
 */
#include "framework/assets/TextureRequest.h"

#include "framework/assets/AssetsRequestStatusCode.h"
#include "framework/core/Log.h"

namespace Tessaril::Assets {

void TextureRequest::LoadFrom(const std::filesystem::path& file) {
    SetState(AssetRequestState::Loading);
    texture_ = Texture::Load(file);
    // Null also stands for a file that cannot be opened, so that case ends with the same status
    // and text.
    if (!texture_) {
        Finish(false, static_cast<int32_t>(AssetsRequestStatusCode::ResourceLoadFailed),
               "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.");
        return;
    }
    Log::InfoFormat("Loaded Texture from path {0}.", file.string());
    Finish(true);
}

}  // namespace Tessaril::Assets
