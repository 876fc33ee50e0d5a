#include "framework/core/ServiceRegistry.h"

#include "framework/core/DataService.h"
#include "framework/core/FrameHostService.h"
#include "framework/core/IPluginsService.h"
#include "framework/core/LoggerConfiguratorService.h"

namespace Tessaril {

ServiceRegistry& ServiceRegistry::Default() {
    static ServiceRegistry* registry = [] {
        auto* r = new ServiceRegistry();  // lives for the process, like the classes it lists
        r->RegisterCoreServices();
        return r;
    }();
    return *registry;
}

void ServiceRegistry::RegisterCoreServices() {
    Declare<IFrameHostService>(
        {"servicesFacade/servicesConfig/frameHostServiceType", "Tessaril.FrameHostService", true});
    Register<FrameHostService, IFrameHostService>();
    Declare<FilteredLoggerConfigurator::ILoggerConfiguratorService>(
        {"servicesFacade/servicesConfig/loggerConfiguratorServiceType",
         "Tessaril.FilteredLoggerConfigurator.LoggerConfiguratorService", true});
    Register<FilteredLoggerConfigurator::LoggerConfiguratorService,
             FilteredLoggerConfigurator::ILoggerConfiguratorService>();
    // The least data service: a local container in the key-value store (the chosen language lives there).
    Declare<Data::IDataService>({"servicesFacade/servicesConfig/dataServiceType", "Tessaril.Data.DataService", true});
    Register<Data::DataService, Data::IDataService>();
    // Declared so that a plug-in service, when one is added, is found by its type key; none is part of the
    // program yet, so none is installed.
    Declare<IPluginsService>(
        {"servicesFacade/servicesConfig/pluginsServiceType", "Tessaril.TestPlugins.TestPluginsService", false});
}

void ServiceRegistry::Declare(ServiceDeclaration declaration, std::type_index) {
    std::lock_guard lock(mutex_);
    for (auto& d : declarations_)
        if (d.identifyingTypeName == declaration.identifyingTypeName) {
            d = std::move(declaration);
            return;
        }
    declarations_.push_back(std::move(declaration));
}

void ServiceRegistry::Register(ServiceRegistration registration) {
    std::lock_guard lock(mutex_);
    for (auto& r : registrations_)
        if (r.typeName == registration.typeName) {
            r = std::move(registration);
            return;
        }
    registrations_.push_back(std::move(registration));
}

std::vector<ServiceRegistration> ServiceRegistry::Registrations() const {
    std::lock_guard lock(mutex_);
    return registrations_;
}

std::optional<ServiceDeclaration> ServiceRegistry::FindDeclaration(std::string_view identifyingTypeName) const {
    std::lock_guard lock(mutex_);
    for (const auto& d : declarations_)
        if (d.identifyingTypeName == identifyingTypeName) return d;
    return std::nullopt;
}

}  // namespace Tessaril
