#pragma once
// The assets service's configuration ("CoreAssets"): download time-out, how long unused temporary files are
// kept, the resource server and the configured resources.
#include <chrono>
#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/assets/AssetsResource.h"
#include "framework/assets/AssetsServerConfig.h"
#include "framework/core/ConfigNode.h"

namespace Tessaril::Assets {

class AssetsConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "CoreAssets";
    static constexpr const char* DefaultAssetName = "Assets Config Node";

    AssetsConfigNode();
    std::string_view Key() const override { return ConfigKey; }
    void OnDeserialized() override;

    int32_t timeout = 60000;                  // milliseconds per download, > 0
    int32_t temporaryResourcesRetention = 7;  // days an unused temporary file is kept, >= 0
    AssetsServerConfig serverConfig;
    std::vector<AssetsResource> resources;

    // `temporaryResourcesRetention` days, computed when the node is read.
    std::chrono::seconds TemporaryResourcesRetentionTimeSpan() const { return retentionSpan_; }

private:
    std::chrono::seconds retentionSpan_;
};

}  // namespace Tessaril::Assets
