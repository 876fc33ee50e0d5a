#pragma once
// One downloadable form of a configured resource (for example one per quality level): where it lives on the
// server, the version the program needs and an optional copy inside the application package.
#include <cstdint>
#include <memory>
#include <string>

#include "framework/assets/AssetsServerConfig.h"

namespace Tessaril::Assets {

class AssetRequest;

struct AssetsResourceVariant {
    std::string identifier;  // may be empty
    std::string resourceName;
    uint32_t requiredVersion = 1;
    std::string serverRelativePath;
    AssetsServerConfig customServerConfig;  // used instead of the node's server when its url is set
    std::string streamingAssetsPath;        // relative to the package's content folder; empty: no copy
    uint32_t versionInStreamingAssets = 1;

    // The request downloading this variant right now (run-time state, not configuration).
    std::shared_ptr<AssetRequest> DownloadRequest;
    bool IsDownloading() const { return DownloadRequest != nullptr; }
};

}  // namespace Tessaril::Assets
