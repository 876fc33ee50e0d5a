#pragma once
// Brings remote changes of the configuration document into the host. Created by name from
// "servicesFacade/remoteConfigHandlerTypeName" when the host starts.
#include <functional>

namespace Tessaril {

class IRemoteConfigHandler {
public:
    virtual ~IRemoteConfigHandler() = default;
    // `configDownloadedCallback` (may be empty) runs once the remote configuration has arrived or is known to
    // be unavailable.
    virtual void Initialize(std::function<void()> configDownloadedCallback) = 0;
};

}  // namespace Tessaril
