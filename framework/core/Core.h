#pragma once
// The framework's service host. It loads the configuration document, starts every installed service one at a time
// in dependency order, announces the result, hands services out by their identifying type and stops them in
// reverse order. Its state belongs to the engine context; it runs on the main thread.
//
// Installed services come from the service registry (ServiceRegistry::Default(), or the one given with
// SetServiceRegistry): a service whose identifying type has a type key is installed only when it is the class
// that key names in the configuration (or the key's default class); the others are installed when registered.
//
// The application calls InitializeOnLoad() when it has loaded, before its first scene; the host then starts
// itself when "servicesFacade/initializeCoreAutomatically" is set.
//
// A service reports failure by calling back false (asynchronous services) or by throwing from Initialize
// (synchronous ones); a start that fails stops again the services it had started.
#include <functional>
#include <memory>
#include <typeindex>

#include "framework/core/Config.h"
#include "framework/core/ICoreServiceBase.h"
#include "platform/core/Event.h"

namespace Tessaril {

class ServiceRegistry;
class IFrameHostService;
class IPluginsService;
class IRemoteConfigHandler;
namespace FilteredLoggerConfigurator {
class ILoggerConfiguratorService;
}

class Core {
public:
    static constexpr const char* TypeName = "Tessaril.Core";

    static void Initialize() { Initialize(nullptr); }
    static void Initialize(std::function<void(bool)> callback);
    static void Deinitialize() { Deinitialize(nullptr); }
    static void Deinitialize(std::function<void()> callback);
    // Stops the host; with `clearServiceInstances` the services are dropped, so the next start makes new ones.
    static void ShutDown(bool clearServiceInstances, std::function<void()> callback = nullptr);
    // Starts the host if the configuration asks it to start by itself; the application's load hook.
    static void InitializeOnLoad();

    static bool IsInitialized();
    static bool IsInitializing();
    static bool IsDeinitializing();
    static bool IsShuttingDown();

    static platform::Event<>& WillInitialize();
    static platform::Event<>& InitializationSucceeded();
    static platform::Event<>& InitializationFailed();
    static platform::Event<>& WillDeinitialize();
    static platform::Event<>& Deinitialized();

    // The service published under identifying type T (an interface or a service class), or null.
    template <class T>
    static T* GetService() {
        return static_cast<T*>(FindService(typeid(T)));
    }
    // The same by the identifying type's full name ("Tessaril.Assets.IAssetsService").
    static void* GetService(std::string_view identifyingTypeName);

    // The loaded configuration (null before the first start). The properties of services are empty while their
    // service is not installed; services this header does not know are reached with GetService<T>().
    static Tessaril::Config* Config();
    static IFrameHostService* FrameHost();
    static IPluginsService* Plugins();
    static FilteredLoggerConfigurator::ILoggerConfiguratorService* LoggerConfigurator();
    static IRemoteConfigHandler* RemoteConfigHandler();

    // The table of services this context's host installs from (the default table when none is given).
    static void SetServiceRegistry(std::shared_ptr<ServiceRegistry> registry);

private:
    static void* FindService(std::type_index identifyingType);
};

}  // namespace Tessaril
