#pragma once
// Configuration of the plug-in remote-configuration handler: the remote value that carries configuration diffs.
#include <string>

#include "framework/core/ConfigNode.h"

namespace Tessaril {

class PluginsRemoteHandlerConfig : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "PluginsRemoteHandlerConfig";
    static constexpr const char* DefaultAssetName = "Plugins Remote Handler Config Node";

    PluginsRemoteHandlerConfig();
    std::string_view Key() const override { return ConfigKey; }

    std::string coreDiffKey = "CORE_CONFIG_DIFF";
};

}  // namespace Tessaril
