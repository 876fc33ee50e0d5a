/*
 * Starts and stops the program's registered services one at a time, in dependency order, and
 * answers lookups for them. Initialize loads the configuration and may wait for a remote
 * configuration handler; StartServices then selects, checks and orders the plan. StartNext and
 * OnServiceInitialized hand control to each other until FinishInitialization ends the start.
 * ShutDown walks the same plan backwards through StopNext and OnServiceDeinitialized. They share
 * one CoreState, in which serviceIndex marks the position and generation lets callbacks of an
 * earlier run be dropped.
 */
#include "framework/core/Core.h"

#include <algorithm>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/core/ConfigTools.h"
#include "framework/core/ContextLocal.h"
#include "framework/core/DiagnosticsConfig.h"
#include "framework/core/Exceptions.h"
#include "framework/core/IAsyncCoreService.h"
#include "framework/core/IFrameHostService.h"
#include "framework/core/ILoggerConfiguratorService.h"
#include "framework/core/IPluginsService.h"
#include "framework/core/IRemoteConfigHandler.h"
#include "framework/core/Log.h"
#include "framework/core/Performance.h"
#include "framework/core/RemoteConfigHandlerTypes.h"
#include "framework/core/ServiceRegistry.h"
#include "framework/core/ServicesFacadeConfigNode.h"
#include "framework/core/ThreadUtility.h"

namespace Tessaril {

namespace {

// One step of the plan. The instance stays null until StartNext reaches the step.
struct PlannedService {
    ServiceRegistration registration;
    bool failsCore = false;
    std::shared_ptr<ICoreServiceBase> instance;
};

struct CoreState {
    bool isInitialized = false;
    bool isInitializing = false;
    bool isDeinitializing = false;
    bool isShuttingDown = false;
    bool clearServiceInstances = false;
    bool servicesRequested = false;  // the start went past the remote-configuration wait
    uint64_t generation = 0;         // identifies one start or stop; late callbacks of older ones are ignored

    std::shared_ptr<ServiceRegistry> registry;
    std::shared_ptr<Tessaril::Config> config;
    std::shared_ptr<ServicesFacadeConfigNode> facade;
    std::unique_ptr<IRemoteConfigHandler> remoteConfigHandler;

    std::vector<PlannedService> plan;  // start order
    std::size_t serviceIndex = 0;      // the service being started; on stop, how many remain to stop
    // Owns the service objects between runs: an ordinary stop keeps them, and the next start uses
    // them again.
    std::unordered_map<std::string, std::shared_ptr<ICoreServiceBase>> instances;  // by class name
    // Plain pointers into the objects that `instances` owns, so both lookup maps must be cleared
    // whenever that map is.
    std::unordered_map<std::type_index, void*> published;
    std::unordered_map<std::string, void*> publishedByName;

    std::function<void(bool)> initializeCallback;
    std::function<void()> deinitializeCallback;
    platform::Event<> willInitialize, initializationSucceeded, initializationFailed, willDeinitialize, deinitialized;
};

CoreState& State() { return ContextLocal<CoreState>::Get(); }

// A registry set through SetServiceRegistry replaces the default one entirely; the two are not
// merged.
ServiceRegistry& Registry(CoreState& s) { return s.registry ? *s.registry : ServiceRegistry::Default(); }

// A dependency may name either the identifying type or the concrete class.
bool Matches(const ServiceRegistration& r, std::string_view typeName) {
    return r.identifyingTypeName == typeName || r.typeName == typeName;
}

std::string Join(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += separator;
        out += items[i];
    }
    return out;
}

void Publish(CoreState& s, const PlannedService& p) {
    // Without a conversion function the entry holds null, and a lookup then answers as if the
    // service were absent.
    void* identifying = p.registration.asIdentifying ? p.registration.asIdentifying(*p.instance) : nullptr;
    s.published[p.registration.identifyingType] = identifying;
    s.publishedByName[p.registration.identifyingTypeName] = identifying;
}

void Unpublish(CoreState& s, const PlannedService& p) {
    s.published.erase(p.registration.identifyingType);
    s.publishedByName.erase(p.registration.identifyingTypeName);
}

// The installed services: registered classes, each identifying type with a type key resolved to the class the
// configuration names (or its default class).
std::vector<PlannedService> CollectInstalled(CoreState& s) {
    ServiceRegistry& registry = Registry(s);
    std::vector<PlannedService> installed;
    std::vector<ServiceRegistration> registrations = registry.Registrations();
    for (auto& r : registrations) {
        std::optional<ServiceDeclaration> declaration = registry.FindDeclaration(r.identifyingTypeName);
        // Under a type key just one class is chosen: with classes A and B registered and B
        // configured, A is skipped. An empty setting falls back to the declaration's default
        // class. Registrations without a key are all taken.
        if (declaration && !declaration->typeKey.empty()) {
            std::string chosen = s.config->Root().GetProperty<std::string>(declaration->typeKey, "");
            if (chosen.empty()) chosen = declaration->defaultType;
            if (chosen != r.typeName) continue;
        }
        // The registration's own flag wins when it is set; otherwise the declaration decides, and
        // without a declaration a failure does not fail Core.
        bool fails = r.failCoreInitializationOnServiceInitializationFail.value_or(
            declaration && declaration->failCoreInitializationOnServiceInitializationFail);
        installed.push_back({std::move(r), fails, nullptr});
    }
    // A configured class that the program lacks is worth a line: the service it names is missing.
    std::vector<std::string> seenKeys;
    for (const auto& r : registrations) {
        std::optional<ServiceDeclaration> declaration = registry.FindDeclaration(r.identifyingTypeName);
        if (!declaration || declaration->typeKey.empty()) continue;
        if (std::find(seenKeys.begin(), seenKeys.end(), declaration->typeKey) != seenKeys.end()) continue;
        seenKeys.push_back(declaration->typeKey);
        std::string chosen = s.config->Root().GetProperty<std::string>(declaration->typeKey, "");
        if (chosen.empty()) continue;
        bool present = std::any_of(registrations.begin(), registrations.end(),
                                   [&](const ServiceRegistration& x) { return x.typeName == chosen; });
        if (!present)
            Log::WarningFormat("Service type '{0}' named under '{1}' is not part of the program; it is not installed.",
                               chosen, declaration->typeKey);
    }
    return installed;
}

// Empty when every required service is installed exactly once; otherwise the error text.
std::string CheckRequired(const std::vector<PlannedService>& installed) {
    std::string errors;
    for (const auto& service : installed) {
        std::vector<std::string> missing;
        std::vector<std::string> redundant;
        for (const auto& required : service.registration.requiredServicesTypeNames) {
            std::vector<std::string> implementations;
            // Counts the implementations of one required name. None makes it missing, one is
            // right, and two, say FooA and FooB for the same identifying type, make it redundant.
            for (const auto& other : installed)
                if (Matches(other.registration, required)) implementations.push_back(other.registration.typeName);
            if (implementations.empty())
                missing.push_back(required);
            else if (implementations.size() > 1)
                redundant.push_back(required + ": " + Join(implementations, ", "));
        }
        if (missing.empty() && redundant.empty()) continue;
        std::string error = "Cannot Initialize Core. Services required by '" + service.registration.typeName +
                            "' are not set up correctly.";
        if (!missing.empty()) error += "\nMissing required services: " + Join(missing, ", ");
        if (!redundant.empty()) {
            error += "\nRedundant implementations found of required service types:";
            for (const auto& r : redundant) error += "\n" + r;
        }
        error +=
            "\nCheck Service Facade Config Node, install missing services or remove redundant implementations of "
            "services.";
        // Errors of several services are gathered into one text, so a single failed start reports
        // them together.
        if (!errors.empty()) errors += "\n";
        errors += error;
    }
    return errors;
}

// Each service after the services it requires and those it starts after; otherwise in registration order.
// False (with the order unchanged) when the dependencies form a cycle.
bool OrderByDependencies(std::vector<PlannedService>& services, std::vector<std::string>& cycle) {
    const std::size_t n = services.size();
    std::vector<std::vector<std::size_t>> dependsOn(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& r = services[i].registration;
        // A name that matches no planned service adds no dependency. That suits the start-after
        // names, which are optional; required names were already checked by CheckRequired.
        auto add = [&](const std::string& name) {
            for (std::size_t j = 0; j < n; ++j)
                if (j != i && Matches(services[j].registration, name)) dependsOn[i].push_back(j);
        };
        for (const auto& name : r.requiredServicesTypeNames) add(name);
        for (const auto& name : r.initializeAfterServicesTypeNames) add(name);
    }
    std::vector<bool> placed(n, false);
    std::vector<std::size_t> order;
    // Each pass places the first service whose dependencies are all placed. With A, B, C
    // registered and A requiring C, the passes place B, then C, then A.
    while (order.size() < n) {
        bool progressed = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (placed[i]) continue;
            if (std::all_of(dependsOn[i].begin(), dependsOn[i].end(), [&](std::size_t j) { return placed[j]; })) {
                placed[i] = true;
                order.push_back(i);
                progressed = true;
                break;  // restart from the first, so independent services keep registration order
            }
        }
        if (!progressed) {
            // The list holds whatever could not be placed, so it also names services that merely
            // wait for a member of the cycle.
            for (std::size_t i = 0; i < n; ++i)
                if (!placed[i]) cycle.push_back(services[i].registration.typeName);
            return false;
        }
    }
    std::vector<PlannedService> ordered;
    ordered.reserve(n);
    // Services are moved out only once the whole order is known, which keeps the input intact on
    // the cycle path.
    for (std::size_t i : order) ordered.push_back(std::move(services[i]));
    services = std::move(ordered);
    return true;
}

void StopStartedAfterFailure(CoreState& s, std::size_t startedCount);
void StartNext(CoreState& s);

// Ends a start either way. The state flags are settled before the callback and the events run, so
// both see the final result, and the callback comes before the events.
void FinishInitialization(CoreState& s, bool result) {
    Log::InfoFormat("'{0}' initialization finished with {1}.", Core::TypeName, result ? "success" : "failure");
    // The index counts the services that got past their start. It is limited to the plan's size
    // because the plan may already have been cleared by a failed check.
    if (!result) StopStartedAfterFailure(s, std::min(s.serviceIndex, s.plan.size()));
    s.isInitializing = false;
    s.isInitialized = result;
    s.serviceIndex = 0;
    Diagnostics::Performance::EndExecution("core_init");
    // Emptying the slot first makes the callback run once and leaves room for a new one if it
    // starts Core again.
    if (auto callback = std::exchange(s.initializeCallback, nullptr)) callback(result);
    if (result)
        s.initializationSucceeded();
    else
        s.initializationFailed();
    if (!ConfigTools::IsConfigFileUnchanged())
        if (auto* plugins = Core::Plugins()) plugins->TrackEvent("core_config_hash_mismatch", nlohmann::json::object());
}

// A failed start leaves nothing running: what started is stopped again, newest first.
void StopStartedAfterFailure(CoreState& s, std::size_t startedCount) {
    // If the third service fails, startedCount is 2 and the loop visits indexes 1 and 0; the
    // failed service itself is not stopped. Asynchronous stops are requested without waiting for
    // their reports.
    for (std::size_t i = startedCount; i-- > 0;) {
        PlannedService& p = s.plan[i];
        Log::InfoFormat("Deinitialize service of type '{0}'", p.registration.typeName);
        if (auto* async = dynamic_cast<IAsyncCoreService*>(p.instance.get()))
            async->Deinitialize(std::function<void()>());
        else
            p.instance->Deinitialize();
    }
    // Covers the whole plan, because the failed service was published before its start was
    // attempted.
    for (auto& p : s.plan) Unpublish(s, p);
}

void OnServiceInitialized(uint64_t generation, std::size_t index, bool succeeded) {
    CoreState& s = State();
    // A report counts just for the current run, while it is starting, and for the service whose
    // turn it is. A second report of service 1 arrives when the index is already 2 and is dropped.
    if (generation != s.generation || !s.isInitializing || index != s.serviceIndex) return;  // late or repeated
    const PlannedService& p = s.plan[index];
    if (!succeeded) {
        const auto& ignored = s.facade->ignoredInitializationFailureTypes;
        bool ignoredType = std::find(ignored.begin(), ignored.end(), p.registration.typeName) != ignored.end();
        // The failure ends the start just when the service is marked as vital and its class is not
        // on the configured ignore list. Otherwise it is passed over and the next service starts.
        if (p.failsCore && !ignoredType) {
            Log::ErrorFormat("Core initialization failed. Service that failed to initialize is '{0}'",
                             p.registration.typeName);
            FinishInitialization(s, false);
            return;
        }
    }
    ++s.serviceIndex;
    StartNext(s);
}

// Starts the service at serviceIndex and leaves the advance to OnServiceInitialized. Services that
// finish at once therefore run through the plan in nested calls.
void StartNext(CoreState& s) {
    if (s.serviceIndex >= s.plan.size()) {
        FinishInitialization(s, true);
        return;
    }
    const std::size_t index = s.serviceIndex;
    const uint64_t generation = s.generation;
    PlannedService& p = s.plan[index];
    // Keyed by class name, so a class that started in an earlier run gets its old object back
    // instead of a new one.
    std::shared_ptr<ICoreServiceBase>& cached = s.instances[p.registration.typeName];
    if (!cached) cached = p.registration.create();
    p.instance = cached;
    // Published before its start, so the service can already be looked up while it initializes.
    Publish(s, p);
    Log::InfoFormat("Initialize service of type '{0}'", p.registration.typeName);
    if (auto* async = dynamic_cast<IAsyncCoreService*>(p.instance.get())) {
        try {
            // Captures plain numbers instead of references: the report may come after this run has
            // ended and the plan was replaced.
            async->Initialize([generation, index](bool ok) { OnServiceInitialized(generation, index, ok); });
        } catch (const std::exception& error) {
            Log::ErrorFormat("Exception while initializing service '{0}':\n{1}", p.registration.typeName, error.what());
            // An exception counts as a failed start. If the service had already reported, the
            // checks in OnServiceInitialized drop this second report.
            OnServiceInitialized(generation, index, false);
        }
        return;
    }
    bool ok = true;
    try {
        p.instance->Initialize();
    } catch (const std::exception& error) {
        Log::ErrorFormat("Exception while initializing service '{0}':\n{1}", p.registration.typeName, error.what());
        ok = false;
    }
    OnServiceInitialized(generation, index, ok);
}

void StartServices(uint64_t generation) {
    CoreState& s = State();
    // A remote configuration handler may call back more than once or after its run has ended; just
    // the first call of the current run builds a plan.
    if (generation != s.generation || !s.isInitializing || s.servicesRequested) return;
    s.servicesRequested = true;

    auto diagnostics = s.config->GetDeserializedPropertyTree<DiagnosticsConfig>(DiagnosticsConfig::ConfigKey);
    // Exceptions stay on when the node is null, which happens when its key is cached as another
    // type.
    Exceptions::SetThrowExceptions(diagnostics ? diagnostics->throwExceptions : true);

    s.plan = CollectInstalled(s);
    // Checked before ordering, because the ordering silently ignores names that match nothing.
    if (std::string error = CheckRequired(s.plan); !error.empty()) {
        Log::Error(error);
        // With an empty plan, FinishInitialization has nothing to stop or unpublish.
        s.plan.clear();
        FinishInitialization(s, false);
        return;
    }
    std::vector<std::string> cycle;
    if (!OrderByDependencies(s.plan, cycle)) {
        Log::Error("Cannot Initialize Core. Services depend on each other in a circle: " + Join(cycle, ", ") +
                   ".\nCheck the required and initialize-after services of these types.");
        s.plan.clear();
        FinishInitialization(s, false);
        return;
    }
    s.serviceIndex = 0;
    StartNext(s);
}

void FinishDeinitialization(CoreState& s) {
    // Just a stop that clears instances empties the lookup maps; after an ordinary stop the
    // services can still be found.
    if (s.clearServiceInstances) {
        s.published.clear();
        s.publishedByName.clear();
        s.instances.clear();
    }
    // The plan shares ownership of the services, so cleared instances are released only once it is
    // emptied too.
    s.plan.clear();
    s.isInitialized = false;
    s.isDeinitializing = false;
    s.isShuttingDown = false;
    s.clearServiceInstances = false;
    s.deinitialized();
    if (auto callback = std::exchange(s.deinitializeCallback, nullptr)) callback();
}

void StopNext(CoreState& s);

// `remaining` identifies the stop being reported. It must still equal serviceIndex, so a repeated
// report cannot skip a service.
void OnServiceDeinitialized(uint64_t generation, std::size_t remaining) {
    CoreState& s = State();
    if (generation != s.generation || !s.isDeinitializing || remaining != s.serviceIndex) return;
    --s.serviceIndex;
    StopNext(s);
}

void StopNext(CoreState& s) {
    if (s.serviceIndex == 0) {
        FinishDeinitialization(s);
        return;
    }
    const std::size_t remaining = s.serviceIndex;
    const uint64_t generation = s.generation;
    // serviceIndex is a count here, not a position: with three services, 3 stops index 2, then 2
    // stops index 1, and 0 ends the stop. Services thus stop before the ones they depend on.
    PlannedService& p = s.plan[remaining - 1];
    Log::InfoFormat("Deinitialize service of type '{0}'", p.registration.typeName);
    if (auto* async = dynamic_cast<IAsyncCoreService*>(p.instance.get())) {
        async->Deinitialize([generation, remaining] { OnServiceDeinitialized(generation, remaining); });
        return;
    }
    try {
        p.instance->Deinitialize();
    } catch (const std::exception& error) {
        // A failing stop is logged and the walk goes on, so the remaining services still get their
        // turn.
        Log::ErrorFormat("Exception while deinitializing service '{0}':\n{1}", p.registration.typeName, error.what());
    }
    OnServiceDeinitialized(generation, remaining);
}

}  // namespace

// A call refused because Core is running or starting returns without calling its callback.
void Core::Initialize(std::function<void(bool)> callback) {
    CoreState& s = State();
    if (s.isInitialized) {
        Log::Warning("Core is already initialized. Cannot initialize it again until it's deinitialized.");
        return;
    }
    if (s.isInitializing) {
        Log::Warning(
            "Core is in process of initialization. Cannot Initialize it again until current initialization process "
            "fails or until it's deinitialized.");
        return;
    }
    ThreadUtility::SetMainThreadId();
    s.isInitializing = true;
    s.servicesRequested = false;
    // From here on, callbacks that carry an older number are ignored.
    const uint64_t generation = ++s.generation;
    s.initializeCallback = std::move(callback);
    Diagnostics::Performance::StartExecution("core_init");
    s.willInitialize();

    s.config = ConfigTools::LoadConfig();
    if (ConfigTools::IsConfigCorrupted()) {
        // Services would start from defaults that the shipped document meant to override.
        s.plan.clear();
        FinishInitialization(s, false);
        return;
    }
    s.facade = s.config->GetDeserializedPropertyTree<ServicesFacadeConfigNode>(ServicesFacadeConfigNode::ConfigKey);
    // The getter gives null when the key is cached as another type; default settings then take its
    // place.
    if (!s.facade) s.facade = std::make_shared<ServicesFacadeConfigNode>();

    s.remoteConfigHandler = RemoteConfigHandlerTypes::Create(s.facade->remoteConfigHandlerTypeName);
    if (!s.remoteConfigHandler && !s.facade->remoteConfigHandlerTypeName.empty())
        Log::WarningFormat("Remote config handler type '{0}' is not part of the program.",
                           s.facade->remoteConfigHandlerTypeName);
    // The handler's callback continues the start here, and isInitializing stays true until it
    // comes. Without the wait, the handler gets no callback and the services start at once.
    if (s.remoteConfigHandler && s.facade->waitForRemoteConfig) {
        s.remoteConfigHandler->Initialize([generation] { StartServices(generation); });
        return;
    }
    if (s.remoteConfigHandler) s.remoteConfigHandler->Initialize(nullptr);
    StartServices(generation);
}

void Core::Deinitialize(std::function<void()> callback) { ShutDown(false, std::move(callback)); }

// Stops the services in reverse start order. With clearServiceInstances the objects are dropped as
// well, so the next start creates new ones.
void Core::ShutDown(bool clearServiceInstances, std::function<void()> callback) {
    CoreState& s = State();
    if (!s.isInitialized) {
        Log::Warning("Cannot start deinitialization process until Core is initialized.");
        return;
    }
    if (s.isDeinitializing) {
        Log::Warning(
            "Core is being deinitialized. Cannot start another deinitialization process until current one is "
            "finished.");
        return;
    }
    s.isDeinitializing = true;
    s.isShuttingDown = clearServiceInstances;
    s.clearServiceInstances = clearServiceInstances;
    ++s.generation;
    s.deinitializeCallback = std::move(callback);
    Log::InfoFormat("Deinitializing Core class of type '{0}'", TypeName);
    // Raised while the services are still running and published, so listeners can still use them.
    s.willDeinitialize();
    // Counts the whole plan as still to stop; StopNext works down from here.
    s.serviceIndex = s.plan.size();
    StopNext(s);
}

void Core::InitializeOnLoad() {
    std::shared_ptr<Tessaril::Config> config = ConfigTools::LoadConfig();
    auto facade = config->GetDeserializedPropertyTree<ServicesFacadeConfigNode>(ServicesFacadeConfigNode::ConfigKey);
    // A null node counts as permission to start, so just an explicit setting prevents it.
    if (!facade || facade->initializeCoreAutomatically) Initialize();
}

bool Core::IsInitialized() { return State().isInitialized; }
bool Core::IsInitializing() { return State().isInitializing; }
bool Core::IsDeinitializing() { return State().isDeinitializing; }
bool Core::IsShuttingDown() { return State().isShuttingDown; }

platform::Event<>& Core::WillInitialize() { return State().willInitialize; }
platform::Event<>& Core::InitializationSucceeded() { return State().initializationSucceeded; }
platform::Event<>& Core::InitializationFailed() { return State().initializationFailed; }
platform::Event<>& Core::WillDeinitialize() { return State().willDeinitialize; }
platform::Event<>& Core::Deinitialized() { return State().deinitialized; }

// Finds by the exact identifying type; asking with the concrete class gives null unless that is
// also its identifying type.
void* Core::FindService(std::type_index identifyingType) {
    CoreState& s = State();
    auto it = s.published.find(identifyingType);
    return it == s.published.end() ? nullptr : it->second;
}

void* Core::GetService(std::string_view identifyingTypeName) {
    CoreState& s = State();
    auto it = s.publishedByName.find(std::string(identifyingTypeName));
    return it == s.publishedByName.end() ? nullptr : it->second;
}

// Null until the first Initialize has loaded the configuration. The pointer does not own it, and a
// later start may replace the object.
Tessaril::Config* Core::Config() { return State().config.get(); }
IFrameHostService* Core::FrameHost() { return GetService<IFrameHostService>(); }
IPluginsService* Core::Plugins() { return GetService<IPluginsService>(); }
FilteredLoggerConfigurator::ILoggerConfiguratorService* Core::LoggerConfigurator() {
    return GetService<FilteredLoggerConfigurator::ILoggerConfiguratorService>();
}
IRemoteConfigHandler* Core::RemoteConfigHandler() { return State().remoteConfigHandler.get(); }

// Takes effect when the next plan is built, so it must be set before the start. Null brings back
// the default registry.
void Core::SetServiceRegistry(std::shared_ptr<ServiceRegistry> registry) { State().registry = std::move(registry); }

}  // namespace Tessaril
