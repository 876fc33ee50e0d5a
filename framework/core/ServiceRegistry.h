#pragma once
// The table of framework services the program contains, in place of scanning its types for attributes.
//
// A service's identifying type (an interface such as IAssetsService, or the service class itself) may be
// declared with the configuration path that names its implementation class (`typeKey`), the class used when
// that path is empty (`defaultType`) and whether its failure fails the host. Each implementation class is
// registered with its identifying type, the services it requires and those it starts after (by type name),
// optionally its own failure flag, and a factory.
//
//   registry.Declare<IAssetsService>({"servicesFacade/servicesConfig/assetsServiceType",
//                                     "Tessaril.Assets.AssetsService", true});
//   registry.Register<AssetsService, IAssetsService>();
//   registry.Register<CrossPromoService>({.requiredServices = {"Tessaril.Assets.IAssetsService"},
//                                         .initializeAfterServices = {"Tessaril.Privacy.IConsentService"}});
//
// ServiceRegistry::Default() is the program's table (with the framework core's own services); a test may give
// Core a table of its own. A module registers its services from code that the program runs (its start-up
// function), or from a static registration in a source file the program links anyway (a static library drops
// object files nothing refers to, and their registrations with them):
//
//   static const bool registered = ServiceRegistry::Default().Register<ConsentService, IConsentService>();
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "framework/core/ICoreServiceBase.h"
#include "framework/core/TypeNames.h"

namespace Tessaril {

struct ServiceDeclaration {
    std::string typeKey;      // configuration path naming the implementation class; empty: none
    std::string defaultType;  // implementation class when that value is empty or missing; empty: none
    bool failCoreInitializationOnServiceInitializationFail = false;
    std::string identifyingTypeName;  // filled by Declare<T>
};

struct ServiceOptions {
    std::vector<std::string> requiredServices;         // must be installed, exactly one each, and start first
    std::vector<std::string> initializeAfterServices;  // start first when installed
    std::optional<bool> failCoreInitializationOnServiceInitializationFail;  // else the identifying type's
    std::string typeName;  // the class's full name; empty: taken from the compiler
};

struct ServiceRegistration {
    std::string typeName;
    std::string identifyingTypeName;
    std::type_index identifyingType = typeid(void);
    std::vector<std::string> requiredServicesTypeNames;
    std::vector<std::string> initializeAfterServicesTypeNames;
    std::optional<bool> failCoreInitializationOnServiceInitializationFail;
    std::function<std::shared_ptr<ICoreServiceBase>()> create;
    // The service as its identifying type (for GetService).
    std::function<void*(ICoreServiceBase&)> asIdentifying;
};

class ServiceRegistry {
public:
    ServiceRegistry() = default;

    // The program's table, with the framework core's services (frame host, logger configurator) registered.
    static ServiceRegistry& Default();
    // Adds the framework core's own services to this table.
    void RegisterCoreServices();

    template <class Identifying>
    void Declare(ServiceDeclaration declaration) {
        declaration.identifyingTypeName = TypeNames::Of<Identifying>();
        Declare(std::move(declaration), typeid(Identifying));
    }
    void Declare(ServiceDeclaration declaration, std::type_index identifyingType);

    template <class Impl, class Identifying = Impl>
    bool Register(ServiceOptions options = {});
    void Register(ServiceRegistration registration);

    // Snapshots, in registration order.
    std::vector<ServiceRegistration> Registrations() const;
    std::optional<ServiceDeclaration> FindDeclaration(std::string_view identifyingTypeName) const;

private:
    mutable std::mutex mutex_;  // registration may happen during static initialisation of several units
    std::vector<ServiceRegistration> registrations_;
    std::vector<ServiceDeclaration> declarations_;
};

template <class Impl, class Identifying>
bool ServiceRegistry::Register(ServiceOptions options) {
    static_assert(std::is_base_of_v<ICoreServiceBase, Impl>, "a service implements ICoreServiceBase");
    static_assert(std::is_base_of_v<Identifying, Impl>, "a service derives from its identifying type");
    ServiceRegistration r;
    r.typeName = options.typeName.empty() ? TypeNames::Of<Impl>() : std::move(options.typeName);
    r.identifyingTypeName = TypeNames::Of<Identifying>();
    r.identifyingType = typeid(Identifying);
    r.requiredServicesTypeNames = std::move(options.requiredServices);
    r.initializeAfterServicesTypeNames = std::move(options.initializeAfterServices);
    r.failCoreInitializationOnServiceInitializationFail = options.failCoreInitializationOnServiceInitializationFail;
    r.create = [] { return std::shared_ptr<ICoreServiceBase>(std::make_shared<Impl>()); };
    r.asIdentifying = [](ICoreServiceBase& service) -> void* {
        Impl* impl = dynamic_cast<Impl*>(&service);
        return impl ? static_cast<void*>(static_cast<Identifying*>(impl)) : nullptr;
    };
    Register(std::move(r));
    return true;
}

}  // namespace Tessaril
