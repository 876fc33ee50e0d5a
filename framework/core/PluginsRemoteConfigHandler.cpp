#include "framework/core/PluginsRemoteConfigHandler.h"

#include "framework/core/ConfigTools.h"
#include "framework/core/PluginsRemoteHandlerConfig.h"

namespace Tessaril {

void PluginsRemoteConfigHandler::Initialize(std::function<void()> configDownloadedCallback) {
    auto node = ConfigTools::LoadConfig()->GetDeserializedPropertyTree<PluginsRemoteHandlerConfig>(
        PluginsRemoteHandlerConfig::ConfigKey);
    coreDiffKey_ = node ? node->coreDiffKey : "CORE_CONFIG_DIFF";
    // No plug-in service delivers remote values in this program: the remote configuration is "arrived" now.
    if (configDownloadedCallback) configDownloadedCallback();
}

bool PluginsRemoteConfigHandler::ApplyRemoteDiff(std::string_view diffText, std::string_view patchId) {
    return ConfigTools::ApplyPatch(diffText, true, patchId);
}

}  // namespace Tessaril
