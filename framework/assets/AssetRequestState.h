#pragma once
// Where an asset request stands.
#include <cstdint>

namespace Tessaril::Assets {

enum class AssetRequestState : int32_t { Idle = 0, Downloading = 1, Loading = 2 };

}  // namespace Tessaril::Assets
