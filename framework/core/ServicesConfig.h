#pragma once
// The implementation classes chosen for the services that have a type key, by full type name; empty means the
// service's default class.
#include <string>

namespace Tessaril {

struct ServicesConfig {
    std::string assetsServiceType;
    std::string advertsServiceType;
    std::string audioServiceType;
    std::string dataServiceType;
    std::string localizationServiceType;
    std::string loggerConfiguratorServiceType;
    std::string pluginsServiceType;
    std::string stateServiceType;
    std::string dateTimeServiceType;
    // Also named by type keys of the host's services.
    std::string activityModuleType;
    std::string uiModuleType;
    std::string inputServiceType;
    std::string frameHostServiceType;
};

}  // namespace Tessaril
