#pragma once
// The default remote-configuration handler: configuration diffs arrive as the remote value named by
// "PluginsRemoteHandlerConfig/coreDiffKey" through the plug-in service. This program has no plug-in service, so
// there is never anything to wait for; ApplyRemoteDiff is the entry for a diff that arrives.
#include <string>
#include <string_view>

#include "framework/core/IRemoteConfigHandler.h"

namespace Tessaril {

class PluginsRemoteConfigHandler : public IRemoteConfigHandler {
public:
    static constexpr const char* TypeName = "Tessaril.PluginsRemoteConfigHandler";

    void Initialize(std::function<void()> configDownloadedCallback) override;

    // Applies a diff document permanently (it is kept for the next starts while the built-in document stays the
    // same). Returns whether it was applied.
    bool ApplyRemoteDiff(std::string_view diffText, std::string_view patchId = {});

    const std::string& coreDiffKey() const { return coreDiffKey_; }

private:
    std::string coreDiffKey_;
};

}  // namespace Tessaril
