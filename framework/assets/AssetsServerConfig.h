#pragma once
// A resource server: the base address that variants' relative paths are joined to.
#include <string>

namespace Tessaril::Assets {

struct AssetsServerConfig {
    std::string url;
};

}  // namespace Tessaril::Assets
