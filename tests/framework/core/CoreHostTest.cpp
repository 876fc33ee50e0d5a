/*
 * Drives the static Core host through starting, stopping, restarting and failing, using fake
 * services whose outcome each test chooses. A test writes a configuration document, registers
 * fakes in the registry that Core holds, starts the host and compares the journal, the recorded
 * log and the created instances with what it expects. The fakes find their orders by name in the
 * fixture, so a behaviour has to be set before the host reaches that service. Loops that need a
 * new host per case first create an engine context, then swap the registry, set the resource root
 * again and write the document.
 */
#include <map>

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "framework/core/AsyncCoreService.h"
#include "framework/core/Core.h"
#include "framework/core/CoreService.h"
#include "framework/core/Exceptions.h"
#include "framework/core/IPluginsService.h"
#include "framework/core/Log.h"
#include "framework/core/RemoteConfigHandlerTypes.h"
#include "framework/core/ServiceRegistry.h"

namespace {

using Tessaril::Core;
using Tessaril::ServiceOptions;
using Tessaril::ServiceRegistration;
using Tessaril::ServiceRegistry;
using Tessaril::test::RecordingOutput;

// Looked up by service name with operator[], so a service without an entry gets all three flags
// false: it succeeds, and finishes at once.
struct Behaviour {
    bool fails = false;       // reports failure (async) or throws (sync)
    bool deferStart = false;  // async: finishes when the test says so
    bool deferStop = false;
};

// Declared early because the fakes keep a pointer to the fixture; their method bodies follow the
// full class, where its members are known.
class CoreHostTest;

class SyncService : public Tessaril::CoreService {
public:
    // Set by the create function in Add after construction, so it is still null inside the
    // constructor.
    CoreHostTest* host = nullptr;
    std::string name;
    // Counts attempts, including those that throw, because it is raised before the failure is
    // decided.
    int initializeCalls = 0;
    void Initialize() override;
    void Deinitialize() override;
};

// The using declarations make the two completion calls public, so that a test can finish a
// deferred start or stop from outside at the moment it chooses.
class AsyncService : public Tessaril::AsyncCoreService {
public:
    CoreHostTest* host = nullptr;
    std::string name;
    using AsyncCoreService::OnDeinitialized;
    using AsyncCoreService::OnInitializationFinished;

protected:
    void InitializeService() override;
    void DeinitializeService() override;
};

// A plug-in service that records what it is asked to track.
class TrackingPlugins : public Tessaril::CoreService, public Tessaril::IPluginsService {
public:
    // Static because the registry creates the service and the test holds no instance; the
    // fixture's constructor empties it for each test.
    static inline std::vector<std::string> tracked;
    void Initialize() override { SetIsInitialized(true); }
    void Deinitialize() override { SetIsInitialized(false); }
    // The name arrives as a view and is stored as a string of its own, so the list stays valid
    // after the call; the event's data is ignored.
    void TrackEvent(std::string_view name, const nlohmann::json&) override { tracked.emplace_back(name); }
};

// A remote-configuration handler that answers when the test says so.
class DeferredHandler : public Tessaril::IRemoteConfigHandler {
public:
    // The callback stays here after being called, so a test can call it twice. An empty function
    // means that Initialize has not run or was given no callback.
    static inline std::function<void()> pending;
    static inline int initializations = 0;
    void Initialize(std::function<void()> callback) override {
        ++initializations;
        pending = std::move(callback);
    }
};

// Holds what the fakes share with the tests. In tests that loop over cases the fixture lives
// through all of them, so journal has to be cleared by hand, while behaviours and created carry
// over from one case to the next.
class CoreHostTest : public Tessaril::test::CoreTest {
public:
    // Entries read "init NAME" or "deinit NAME" in call order. They are written before the outcome
    // is known, so a service that fails to start appears too.
    std::vector<std::string> journal;
    std::map<std::string, Behaviour> behaviours;
    // Every instance made through Add, by registered name and in order of creation. The shared
    // ownership keeps old instances alive after the host lets go of them, so a count of 2 really
    // means that a second object was made.
    std::map<std::string, std::vector<std::shared_ptr<Tessaril::ICoreServiceBase>>> created;

    CoreHostTest() {
        // Registers the recording output under its name, so that the name written by Document can
        // be resolved when the logger node is read.
        RecordingOutput::Type();
        // The registry member is already built here, since member initialisers run before the
        // constructor body. Core and Add then work on the same object, so services added later are
        // seen by the host.
        Core::SetServiceRegistry(registry);
        // This list and the handler's two fields are static and outlive a test, so they are reset
        // here.
        TrackingPlugins::tracked.clear();
        DeferredHandler::pending = nullptr;
        DeferredHandler::initializations = 0;
    }

    // The configuration document: `facade` is the "servicesFacade" node; the logger records everything.
    void Document(nlohmann::json facade = nlohmann::json::object(), nlohmann::json extra = nlohmann::json::object()) {
        // Starts from the extra nodes and then sets the two fixed ones, so a "servicesFacade" or
        // "logger" node inside extra would be overwritten.
        nlohmann::json doc = extra;
        doc["servicesFacade"] = std::move(facade);
        // The filter 7 is 1 | 2 | 4, the info, warning and error bits together, so tests can look
        // for messages of each severity.
        doc["logger"] = {
            {"releaseBuildFilterSettings", {{"outputType", "Tessaril.test.RecordingOutput"}, {"typeFilter", 7}}}};
        WriteConfig(doc.dump());
    }

    template <class T>
    void Add(std::string name, ServiceOptions options = {}, std::string identifying = {}) {
        // Fills the registration by hand so that a few C++ classes can stand for many named
        // services. Without an identifying name the service is known by its own:
        // Add<SyncService>("S.One") gives "S.One" for both, while S.Assets is offered as
        // "I.Assets".
        ServiceRegistration r;
        r.typeName = name;
        r.identifyingTypeName = identifying.empty() ? name : identifying;
        // The C++ type is T whatever the names say, so two services of the same T share one
        // identifying type and only their names tell them apart.
        r.identifyingType = typeid(T);
        r.requiredServicesTypeNames = options.requiredServices;
        r.initializeAfterServicesTypeNames = options.initializeAfterServices;
        r.failCoreInitializationOnServiceInitializationFail = options.failCoreInitializationOnServiceInitializationFail;
        // Runs when the host asks for an instance, not when Add is called. The host pointer and
        // the name are filled in before the instance is handed out, because the fakes use both as
        // soon as they are started.
        r.create = [this, name] {
            auto s = std::make_shared<T>();
            s->host = this;
            s->name = name;
            created[name].push_back(s);
            return std::shared_ptr<Tessaril::ICoreServiceBase>(s);
        };
        // Casts to T before the address becomes a void pointer, because a base subobject may lie
        // at another address than the T containing it. An instance that is not a T gives null.
        r.asIdentifying = [](Tessaril::ICoreServiceBase& s) -> void* { return dynamic_cast<T*>(&s); };
        registry->Register(std::move(r));
    }

    // Starts the host and returns the callback's answer (nullopt: not called yet).
    std::optional<bool> Start() {
        // The answer lives in shared storage captured by value, since the callback may come long
        // after this method has returned. Each start gets its own storage, so a late answer to an
        // earlier start cannot overwrite a newer one. The return value is only what was known when
        // Initialize returned; LastResult reads the later state.
        auto result = std::make_shared<std::optional<bool>>();
        Core::Initialize([result](bool ok) { *result = ok; });
        lastResult = result;
        return *result;
    }
    std::optional<bool> LastResult() const { return *lastResult; }

    static std::vector<std::string> Logged(std::string_view prefix) {
        std::vector<std::string> out;
        // rfind with position 0 can match only at the start of the text, so this is a prefix test.
        // The severity is not looked at.
        for (auto& r : RecordingOutput::Sink())
            if (r.message.rfind(prefix, 0) == 0) out.push_back(r.message);
        return out;
    }
    // The text and the severity must match on the same record. The list is searched from its
    // beginning, so a loop has to clear the sink between cases or an earlier case's message would
    // satisfy a later check.
    static bool LoggedExactly(std::string_view message, Tessaril::FilteredLogger::Severity severity) {
        for (auto& r : RecordingOutput::Sink())
            if (r.message == message && r.severity == severity) return true;
        return false;
    }
    template <class T>
    T& Instance(const std::string& name, std::size_t i = 0) {
        // T has to be the class given to Add for this name, as the cast's result is dereferenced
        // directly. An unknown name or index throws from at(). Index 0 is the oldest instance,
        // which in a loop over cases would be the first case's.
        return *std::dynamic_pointer_cast<T>(created.at(name).at(i));
    }

    // Replaced together with Core's registry whenever a test wants a new host; Add always writes
    // to the one held here.
    std::shared_ptr<ServiceRegistry> registry = std::make_shared<ServiceRegistry>();
    // Never null, so LastResult can be asked before the first start and then gives nullopt.
    std::shared_ptr<std::optional<bool>> lastResult = std::make_shared<std::optional<bool>>();
};

// A failing service throws before SetIsInitialized, so it leaves a journal entry and a counted
// call but does not mark itself as initialised.
void SyncService::Initialize() {
    ++initializeCalls;
    host->journal.push_back("init " + name);
    if (host->behaviours[name].fails) throw std::runtime_error(name + " could not start");
    SetIsInitialized(true);
}
void SyncService::Deinitialize() {
    host->journal.push_back("deinit " + name);
    SetIsInitialized(false);
}
void AsyncService::InitializeService() {
    host->journal.push_back("init " + name);
    const Behaviour& b = host->behaviours[name];
    // Without deferStart the result is reported before this method returns, so the host has to
    // cope with a completion nested inside its own start call. With deferStart the fails flag is
    // not consulted: the test passes the result itself.
    if (!b.deferStart) OnInitializationFinished(!b.fails);
}
void AsyncService::DeinitializeService() {
    host->journal.push_back("deinit " + name);
    // With deferStop the host stays in its stopping state until the test calls OnDeinitialized.
    if (!host->behaviours[name].deferStop) OnDeinitialized();
}

// Services with no constraint between them start in registration order, and a constrained one
// waits for those it names. Registered as CrossPromo, Localization, Assets, Consent, they start as
// Localization, Assets, Consent, CrossPromo.
TEST_F(CoreHostTest, StartsServicesInDependencyOrderOneAtATime) {
    Document();
    // Registered first to show that dependencies override registration order. S.NotInstalled
    // appears only in the "after" list, which orders services but does not demand them, so its
    // absence does not stop the start.
    Add<AsyncService>("S.CrossPromo",
                      {.requiredServices = {"I.Assets"}, .initializeAfterServices = {"S.Consent", "S.NotInstalled"}});
    Add<SyncService>("S.Localization");
    // Offered under the name that S.CrossPromo requires; its own type name would not meet that
    // requirement.
    Add<AsyncService>("S.Assets", {}, "I.Assets");
    Add<SyncService>("S.Consent");
    behaviours["S.Assets"].deferStart = true;

    int succeeded = 0, will = 0;
    // Subscribed before Start, because WillInitialize is raised during that call and would
    // otherwise be missed.
    auto a = Core::WillInitialize().Add([&] { ++will; });
    auto b = Core::InitializationSucceeded().Add([&] { ++succeeded; });
    // S.Assets has not reported yet, so the callback has not run and there is no answer, neither
    // true nor false.
    EXPECT_EQ(Start(), std::nullopt);
    EXPECT_EQ(journal, (std::vector<std::string>{"init S.Localization", "init S.Assets"}))
        << "the next service waits for the asynchronous one";
    EXPECT_TRUE(Core::IsInitializing());

    // The two remaining services start inside this call, which is why the journal and the result
    // can be checked straight after it.
    Instance<AsyncService>("S.Assets").OnInitializationFinished(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"init S.Localization", "init S.Assets", "init S.Consent",
                                                 "init S.CrossPromo"}));
    EXPECT_EQ(LastResult(), true);
    EXPECT_EQ(will, 1);
    EXPECT_EQ(succeeded, 1);
    EXPECT_TRUE(Core::IsInitialized());
    EXPECT_FALSE(Core::IsInitializing());
    EXPECT_EQ(Logged("Initialize service of type"),
              (std::vector<std::string>{
                  "Initialize service of type 'S.Localization'", "Initialize service of type 'S.Assets'",
                  "Initialize service of type 'S.Consent'", "Initialize service of type 'S.CrossPromo'"}));
    EXPECT_TRUE(LoggedExactly("'Tessaril.Core' initialization finished with success.",
                              Tessaril::FilteredLogger::Severity::Info));
    EXPECT_EQ(Logged("Execution of core_init ended").size(), 1u);
    // S.Assets and S.CrossPromo were both added with the C++ type AsyncService. The lookup by type
    // is expected to give S.CrossPromo, the one started last, while the lookup by name below still
    // reaches S.Assets.
    EXPECT_EQ(Core::GetService<AsyncService>(), &Instance<AsyncService>("S.CrossPromo"))
        << "published under its identifying type";
    EXPECT_EQ(Core::GetService("I.Assets"), &Instance<AsyncService>("S.Assets"));

    Instance<AsyncService>("S.Assets").OnInitializationFinished(false);  // a late second report changes nothing
    EXPECT_TRUE(Core::IsInitialized());
}

// Requirements are checked before anything is started, so both cases end with an empty journal,
// one error and a callback that has already answered false when Initialize returns.
TEST_F(CoreHostTest, RequiredServicesMustBeInstalledExactlyOnce) {
    struct Case {
        const char* name;
        // Called after the registry has been swapped, so that its Add calls land in the new case's
        // registry.
        std::function<void(CoreHostTest&)> setup;
        std::string error;
    };
    const std::string tail =
        "\nCheck Service Facade Config Node, install missing services or remove redundant implementations of services.";
    const Case cases[] = {
        {"missing",
         [](CoreHostTest& t) {
             // Both absent names are expected in one message, joined by a comma, rather than only
             // the first one found.
             t.Add<SyncService>("S.A", {.requiredServices = {"S.Missing1", "S.Missing2"}});
         },
         "Cannot Initialize Core. Services required by 'S.A' are not set up correctly.\nMissing required services: "
         "S.Missing1, S.Missing2" +
             tail},
        {"redundant",
         [](CoreHostTest& t) {
             // I.Shared is offered twice. It is the requirement of S.B that turns this into an
             // error; TypeKeyChoosesTheImplementation below has two implementations of one type as
             // well and starts.
             t.Add<SyncService>("S.B", {.requiredServices = {"I.Shared"}});
             t.Add<SyncService>("S.Impl1", {}, "I.Shared");
             t.Add<SyncService>("S.Impl2", {}, "I.Shared");
         },
         "Cannot Initialize Core. Services required by 'S.B' are not set up correctly.\nRedundant implementations "
         "found of required service types:\nI.Shared: S.Impl1, S.Impl2" +
             tail},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives until the end of the loop body, so each case runs against its own context. The
        // lines that follow depend on it and must stay after it.
        platform::EngineContext fresh;  // a host of its own
        // The assignment inside the argument hands one new registry to the fixture and to Core
        // together. With the old registry, the services of the previous case would still be
        // registered.
        Core::SetServiceRegistry(registry = std::make_shared<ServiceRegistry>());
        platform::Resources::SetRoot(dir.path() / "Resources");
        Document();
        // The list is static. Both cases log the same "finished with failure" line, so without
        // clearing it the second case would pass on the first one's message.
        RecordingOutput::Sink().clear();
        journal.clear();
        c.setup(*this);
        int failed = 0;
        auto sub = Core::InitializationFailed().Add([&] { ++failed; });
        EXPECT_EQ(Start(), false);
        EXPECT_EQ(failed, 1);
        EXPECT_TRUE(journal.empty()) << "nothing starts";
        EXPECT_TRUE(LoggedExactly(c.error, Tessaril::FilteredLogger::Severity::Error));
        EXPECT_TRUE(LoggedExactly("'Tessaril.Core' initialization finished with failure.",
                                  Tessaril::FilteredLogger::Severity::Info));
        EXPECT_FALSE(Core::IsInitialized());
    }
}

// A service's failure stops the host only if its flag is true and its name is not in the
// document's ignore list. Otherwise the later services still start and the result is true.
TEST_F(CoreHostTest, FailingServiceFailsTheHostOnlyWhenItsFlagSaysSo) {
    struct Case {
        const char* name;
        // Unset and false are separate inputs with the same expected outcome.
        std::optional<bool> flag;
        std::vector<std::string> ignored;
        bool asynchronous;
        bool result;
        std::vector<std::string> journal;
    };
    const std::vector<std::string> all = {"init S.First", "init S.Failing", "init S.Last"};
    // S.First is stopped again because it had started. S.Failing gets no "deinit" entry since it
    // never finished starting, and S.Last is not reached.
    const std::vector<std::string> stopped = {"init S.First", "init S.Failing", "deinit S.First"};
    const Case cases[] = {
        {"no flag", std::nullopt, {}, true, true, all},
        {"flag off", false, {}, false, true, all},
        {"flag on", true, {}, true, false, stopped},
        {"flag on, synchronous (throws)", true, {}, false, false, stopped},
        {"flag on but ignored", true, {"S.Failing"}, true, true, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::EngineContext fresh;
        Core::SetServiceRegistry(registry = std::make_shared<ServiceRegistry>());
        platform::Resources::SetRoot(dir.path() / "Resources");
        // An empty list is written as an empty array, so the key is present in every case.
        Document({{"ignoredInitializationFailureTypes", c.ignored}});
        RecordingOutput::Sink().clear();
        journal.clear();
        // None of the three names a dependency, so the order of the Add calls is the start order
        // that the expected journals rely on.
        Add<SyncService>("S.First");
        // Both kinds take the same name, so a reported failure and a thrown one are held to the
        // same journal and message.
        if (c.asynchronous)
            Add<AsyncService>("S.Failing", {.failCoreInitializationOnServiceInitializationFail = c.flag});
        else
            Add<SyncService>("S.Failing", {.failCoreInitializationOnServiceInitializationFail = c.flag});
        Add<SyncService>("S.Last");
        behaviours["S.Failing"].fails = true;
        EXPECT_EQ(Start(), c.result);
        EXPECT_EQ(journal, c.journal);
        // Comparing with the negated result checks both directions: the error must be logged when
        // the start fails and must be absent when it succeeds.
        EXPECT_EQ(LoggedExactly("Core initialization failed. Service that failed to initialize is 'S.Failing'",
                                Tessaril::FilteredLogger::Severity::Error),
                  !c.result);
        EXPECT_EQ(Core::GetService<SyncService>() != nullptr, c.result) << "a failed start publishes nothing";
    }
}

// S.Two defers both its start and its stop, which holds the host in each in-between state long
// enough to make the overlapping calls. Every refused call is expected to log a warning and leave
// the running process alone.
TEST_F(CoreHostTest, StartAndStopRefuseToOverlap) {
    Document();
    Add<SyncService>("S.One");
    Add<AsyncService>("S.Two");
    behaviours["S.Two"].deferStart = true;
    behaviours["S.Two"].deferStop = true;

    // Nothing has been started yet, so this call can only warn.
    Core::Deinitialize();
    EXPECT_TRUE(LoggedExactly("Cannot start deinitialization process until Core is initialized.",
                              Tessaril::FilteredLogger::Severity::Warning));
    Start();
    // Calls Core directly instead of through Start, so that lastResult still belongs to the first
    // start when it is checked below.
    Core::Initialize();
    EXPECT_TRUE(
        LoggedExactly("Core is in process of initialization. Cannot Initialize it again until current "
                      "initialization process fails or until it's deinitialized.",
                      Tessaril::FilteredLogger::Severity::Warning));
    Instance<AsyncService>("S.Two").OnInitializationFinished(true);
    ASSERT_EQ(LastResult(), true);

    Core::Initialize();
    EXPECT_TRUE(LoggedExactly("Core is already initialized. Cannot initialize it again until it's deinitialized.",
                              Tessaril::FilteredLogger::Severity::Warning));
    EXPECT_EQ(Instance<SyncService>("S.One").initializeCalls, 1) << "services untouched";
    EXPECT_EQ(created["S.One"].size(), 1u);

    bool stopped = false;
    int will = 0, done = 0;
    auto a = Core::WillDeinitialize().Add([&] { ++will; });
    auto b = Core::Deinitialized().Add([&] { ++done; });
    // Drops the start entries, so the comparisons below see only the stop.
    journal.clear();
    Core::Deinitialize([&] { stopped = true; });
    EXPECT_TRUE(Core::IsDeinitializing());
    // Made while S.Two is still stopping. The counters below must end at 1, so this call may raise
    // neither event again.
    Core::Deinitialize();
    EXPECT_TRUE(LoggedExactly(
        "Core is being deinitialized. Cannot start another deinitialization process until current one is finished.",
        Tessaril::FilteredLogger::Severity::Warning));
    EXPECT_EQ(journal, std::vector<std::string>{"deinit S.Two"}) << "reverse order, waiting for the asynchronous one";
    // S.One is stopped, the callback is run and the done event is raised inside this call, so the
    // checks can follow at once.
    Instance<AsyncService>("S.Two").OnDeinitialized();
    EXPECT_EQ(journal, (std::vector<std::string>{"deinit S.Two", "deinit S.One"}));
    EXPECT_TRUE(stopped);
    EXPECT_EQ(will, 1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Core::IsInitialized());
    EXPECT_FALSE(Core::IsDeinitializing());
    // The shortened prefix matches both "Deinitializing" and "Deinitialize". Deinitialize was
    // called three times but only one Core line is expected, so the refused calls must not log it.
    EXPECT_EQ(Logged("Deinitializ"), (std::vector<std::string>{"Deinitializing Core class of type 'Tessaril.Core'",
                                                               "Deinitialize service of type 'S.Two'",
                                                               "Deinitialize service of type 'S.One'"}));
}

// Separates stopping from clearing: after Deinitialize the same object is found and started again,
// while after ShutDown(true) the lookup gives null and the next start creates another object.
TEST_F(CoreHostTest, InstancesAreKeptAcrossRestartsUntilShutDownClearsThem) {
    Document();
    Add<SyncService>("S.One");
    ASSERT_EQ(Start(), true);
    SyncService* first = Core::GetService<SyncService>();
    ASSERT_NE(first, nullptr);

    Core::Deinitialize();
    EXPECT_EQ(Core::GetService<SyncService>(), first) << "not asked to clear";
    ASSERT_EQ(Start(), true);
    EXPECT_EQ(Core::GetService<SyncService>(), first);
    // One call for each of the two starts, both on the same object.
    EXPECT_EQ(first->initializeCalls, 2);

    bool stopped = false;
    Core::ShutDown(true, [&] {
        stopped = true;
        // The flag has to be down before the callback runs, so a callback can already treat the
        // shutdown as over.
        EXPECT_FALSE(Core::IsShuttingDown());
    });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(Core::GetService<SyncService>(), nullptr);
    ASSERT_EQ(Start(), true);
    EXPECT_NE(Core::GetService<SyncService>(), nullptr);
    EXPECT_EQ(created["S.One"].size(), 2u) << "a new instance after the shutdown";
}

// A key in the document picks which implementation of I.Store is started; the other one stays
// registered but does not start.
TEST_F(CoreHostTest, TypeKeyChoosesTheImplementation) {
    struct Case {
        const char* configured;  // null: key absent
        std::vector<std::string> journal;
        // An unknown name is not fatal: the start still returns true, but no store is started and
        // a message names the key.
        bool warning;
    };
    const Case cases[] = {
        {nullptr, {"init S.DefaultStore"}, false},
        {"", {"init S.DefaultStore"}, false},
        {"S.OtherStore", {"init S.OtherStore"}, false},
        {"S.NoSuchStore", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configured ? c.configured : "absent");
        platform::EngineContext fresh;
        Core::SetServiceRegistry(registry = std::make_shared<ServiceRegistry>());
        platform::Resources::SetRoot(dir.path() / "Resources");
        nlohmann::json servicesConfig = nlohmann::json::object();
        // With a null pointer the key is not written at all, so that case covers a document
        // without it.
        if (c.configured) servicesConfig["storeType"] = c.configured;
        Document({{"servicesConfig", servicesConfig}});
        RecordingOutput::Sink().clear();
        journal.clear();
        // The identifying type exists here by name only.
        registry->Declare(
            Tessaril::ServiceDeclaration{"servicesFacade/servicesConfig/storeType", "S.DefaultStore", true, "I.Store"},
            typeid(void));
        Add<SyncService>("S.DefaultStore", {}, "I.Store");
        Add<SyncService>("S.OtherStore", {}, "I.Store");
        EXPECT_EQ(Start(), true);
        EXPECT_EQ(journal, c.journal);
        // Compares presence with the case's flag, so the message must also be absent whenever a
        // known implementation was chosen.
        EXPECT_EQ(!Logged("Service type 'S.NoSuchStore' named under 'servicesFacade/servicesConfig/storeType' is not "
                          "part of the program")
                       .empty(),
                  c.warning);
    }
}

TEST_F(CoreHostTest, ServicesWaitForTheRemoteConfigurationWhenAsked) {
    // Registered once, outside the loop, yet both rounds create a new context afterwards; the name
    // is expected to resolve in each of them.
    Tessaril::RemoteConfigHandlerTypes::Register("Tests.DeferredHandler",
                                                 [] { return std::make_unique<DeferredHandler>(); });
    for (bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "waits" : "does not wait");
        platform::EngineContext fresh;
        Core::SetServiceRegistry(registry = std::make_shared<ServiceRegistry>());
        platform::Resources::SetRoot(dir.path() / "Resources");
        Document({{"remoteConfigHandlerTypeName", "Tests.DeferredHandler"}, {"waitForRemoteConfig", wait}});
        journal.clear();
        // Static, so the callback kept from the waiting round would otherwise make the check in
        // the second round fail.
        DeferredHandler::pending = nullptr;
        Add<SyncService>("S.One");
        // The direct result is not used, as it differs by case: there is no answer yet when the
        // host waits. LastResult is checked at the end instead.
        Start();
        EXPECT_NE(Core::RemoteConfigHandler(), nullptr);
        if (wait) {
            EXPECT_TRUE(journal.empty());
            ASSERT_TRUE(DeferredHandler::pending);
            DeferredHandler::pending();
            DeferredHandler::pending();  // a second answer starts nothing more
        } else {
            // The handler exists in this round too, but it received an empty function, so the
            // services cannot depend on its answer.
            EXPECT_FALSE(DeferredHandler::pending) << "initialised without a callback";
        }
        EXPECT_EQ(journal, std::vector<std::string>{"init S.One"});
        EXPECT_EQ(LastResult(), true);
    }
}

TEST_F(CoreHostTest, DiagnosticsNodeSetsTheErrorPolicy) {
    Document({}, {{"diagnostics", {{"throwExceptions", false}}}});
    // Checked before the start to show that the value is true until the document has been applied;
    // otherwise the last check could pass without the node being read.
    EXPECT_TRUE(Tessaril::Exceptions::ThrowExceptions());
    ASSERT_EQ(Start(), true);
    EXPECT_FALSE(Tessaril::Exceptions::ThrowExceptions());
}

TEST_F(CoreHostTest, CorruptedDocumentOrCircularDependenciesFailTheStart) {
    WriteConfig("{ not json");
    Add<SyncService>("S.One");
    // Captures the engine's own log, because the document that would select the recording output
    // is the one that cannot be parsed.
    platform::LogCapture capture;
    EXPECT_EQ(Start(), false);
    EXPECT_TRUE(capture.Contains(platform::LogType::Error, "Corrupted config file. Check config.json."));
    EXPECT_TRUE(journal.empty());

    // The second half needs a new host and registry, or S.One from the first half would be
    // registered as well.
    platform::EngineContext fresh;
    Core::SetServiceRegistry(registry = std::make_shared<ServiceRegistry>());
    platform::Resources::SetRoot(dir.path() / "Resources");
    Document();
    // The circle is closed by two different kinds of link: S.A wants to start after S.B, and S.B
    // requires S.A. An "after" wish therefore counts in the circle check although it does not
    // demand that the service exists.
    Add<SyncService>("S.A", {.initializeAfterServices = {"S.B"}});
    Add<SyncService>("S.B", {.requiredServices = {"S.A"}});
    EXPECT_EQ(Start(), false);
    EXPECT_FALSE(Logged("Cannot Initialize Core. Services depend on each other in a circle: S.A, S.B.").empty());
}

TEST_F(CoreHostTest, ChangedDocumentIsReportedThroughThePluginService) {
    Document();
    registry->RegisterCoreServices();
    // Uses the typed registration rather than Add, whose create function sets a host and a name
    // that this class does not have.
    registry->Register<TrackingPlugins, Tessaril::IPluginsService>(
        {.typeName = "Tessaril.TestPlugins.TestPluginsService"});
    ASSERT_EQ(Start(), true);
    EXPECT_FALSE(Tessaril::ConfigTools::IsConfigFileUnchanged()) << "the test document is not the shipped one";
    // Comparing the whole list also shows that the event is sent once and that nothing else was
    // tracked during the start.
    EXPECT_EQ(TrackingPlugins::tracked, std::vector<std::string>{"core_config_hash_mismatch"});
}

TEST_F(CoreHostTest, StartsByItselfOnLoadUnlessTheDocumentSaysNot) {
    for (bool automatic : {false, true}) {
        platform::EngineContext fresh;
        Core::SetServiceRegistry(registry = std::make_shared<ServiceRegistry>());
        platform::Resources::SetRoot(dir.path() / "Resources");
        Document({{"initializeCoreAutomatically", automatic}});
        Add<SyncService>("S.One");
        // Takes the place of Start: no callback is passed, so the outcome is read from
        // IsInitialized. S.One is synchronous, so an automatic start is complete when this call
        // returns.
        Core::InitializeOnLoad();
        EXPECT_EQ(Core::IsInitialized(), automatic);
    }
}

}  // namespace
