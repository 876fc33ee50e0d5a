#pragma once
// The host's own configuration node ("servicesFacade"): whether it starts by itself, its remote-configuration
// handler, the implementation classes of services, and the services whose failure it ignores.
#include <string>
#include <vector>

#include "framework/core/ConfigNode.h"
#include "framework/core/ServicesConfig.h"

namespace Tessaril {

class ServicesFacadeConfigNode : public ConfigNode {
public:
    static constexpr const char* ConfigKey = "servicesFacade";
    static constexpr const char* DefaultAssetName = "Services Facade Config Node";

    ServicesFacadeConfigNode();
    std::string_view Key() const override { return ConfigKey; }

    bool initializeCoreAutomatically = true;
    std::string remoteConfigHandlerTypeName;  // default: the PluginsRemoteConfigHandler class
    bool waitForRemoteConfig = false;
    ServicesConfig servicesConfig;
    std::vector<std::string> ignoredInitializationFailureTypes;  // full type names of services
};

}  // namespace Tessaril
