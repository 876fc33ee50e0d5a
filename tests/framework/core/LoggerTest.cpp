/*
 * Tests the filtering logger: which configurations are active, which messages pass their severity,
 * priority and category rules, and where those messages end up. Most tests build a Logger without
 * loaders, add configurations that write to the recording output and compare its list with the
 * expected messages; others go through the static Log facade or load the logger node from a
 * document. A message's categories are derived from the calling function's name, so the small
 * caller types here are input data as much as helpers. A configuration may displace the built-in
 * console output, and tests that need the console to show something take care to keep it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CoreTestSupport.h"
#include "framework/core/ConsoleOutput.h"
#include "framework/core/EngineConsoleOutput.h"
#include "framework/core/Log.h"
#include "framework/core/LogCategories.h"
#include "framework/core/Logger.h"
#include "framework/core/LoggerConfiguratorConfigNode.h"
#include "framework/core/LoggerConfiguratorOutputLoader.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"

using Tessaril::FilteredLogger::CategoryConfig;
using Tessaril::FilteredLogger::LogCategories;
using Tessaril::FilteredLogger::Logger;
using Tessaril::FilteredLogger::MessageArgs;
using Tessaril::FilteredLogger::Severity;
using Tessaril::test::RecordingOutput;
using Tessaril::test::TestOutputConfig;

// Call sites with known categories: Tests.Alpha.Caller.Run and the namespace-less NamespacelessCaller.Run.
namespace Tests::Alpha {
// The namespace, type and method names are matched by rules such as "Tests.Alpha.Caller.Run", so
// renaming any of them changes what the tests filter.
struct Caller {
    static void Run(Logger& logger, uint32_t priority, Severity severity = Severity::Info) {
        logger.Log("from caller", priority, severity);
    }
};
}  // namespace Tests::Alpha
namespace Tests::Alpha {
// Goes through the static facade instead of a given Logger, to show that the category is that of
// the facade's caller and not of the facade.
struct Facade {
    static void Call() { Tessaril::Log::Info("dropped"); }
};
}  // namespace Tests::Alpha
struct NamespacelessCaller {
    static void Run(Logger& logger) { logger.Log("from namespaceless", 0, Severity::Info); }
};

namespace {

using Loaders = std::vector<std::shared_ptr<Tessaril::FilteredLogger::ILoggerOutputConfigLoader>>;

class LoggerTest : public Tessaril::test::CoreTest {
protected:
    // The other settings keep their defaults: the recording output, all severities, and the
    // built-in output disabled. The category rules are then the only filter between a call and the
    // recorded list.
    static std::shared_ptr<TestOutputConfig> Rules(std::vector<CategoryConfig> rules) {
        auto config = std::make_shared<TestOutputConfig>();
        config->categories = std::move(rules);
        return config;
    }
    static std::vector<std::string> Messages() {
        std::vector<std::string> out;
        for (auto& r : RecordingOutput::Sink()) out.push_back(r.message);
        return out;
    }
};

TEST_F(LoggerTest, BuiltInConfigurationSendsEverySeverityAndPriorityToTheEngineConsole) {
    // An empty loader list leaves only the built-in configuration. A Logger declared without
    // arguments, as in the document tests near the end, loads the logger node instead.
    Logger logger(Loaders{});
    platform::LogCapture capture;
    struct Case {
        Severity severity;
        platform::LogType type;
    };
    for (Case c : {Case{Severity::Info, platform::LogType::Log}, Case{Severity::Warning, platform::LogType::Warning},
                   Case{Severity::Error, platform::LogType::Error}})
        for (uint32_t priority : {0u, 7u, 0xFFFFFFFFu}) {
            capture.Clear();
            logger.Log("message", priority, c.severity);
            // Stops the test on a mismatch, because the next lines index the first entry.
            ASSERT_EQ(capture.entries().size(), 1u);
            EXPECT_EQ(capture.entries()[0].type, c.type);
            EXPECT_EQ(capture.entries()[0].message, "message");
        }
    EXPECT_TRUE(logger.AutogenerateCategories()) << "no loaders: categories are generated";
}

TEST_F(LoggerTest, ShippedLoggerNodeDropsInfoAndShowsWarningsAndErrors) {
    // Set before the first log call, so that the facade's logger is configured from the shipped
    // document rather than from the temporary folder.
    platform::Resources::SetRoot(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources");
    platform::LogCapture capture;
    Tessaril::Log::Info("an info line");
    Tessaril::Log::Warning("a warning line");
    Tessaril::Log::Error("an error line");
    EXPECT_FALSE(capture.Contains("an info line"));
    EXPECT_TRUE(capture.Contains(platform::LogType::Warning, "a warning line"));
    EXPECT_TRUE(capture.Contains(platform::LogType::Error, "an error line"));

    Logger* logger = Tessaril::Log::GetLogger();
    ASSERT_NE(logger, nullptr);
    auto configurations = logger->OutputConfigurations();
    ASSERT_EQ(configurations.size(), 1u) << "the node replaces the built-in configuration";
    EXPECT_EQ(configurations[0]->config,
              Tessaril::FilteredLoggerConfigurator::LoggerConfiguratorOutputLoader::SharedNode());
    EXPECT_EQ(logger->DefaultOutputConfiguration(), configurations[0]);
    EXPECT_TRUE(logger->AutogenerateCategories());
}

TEST_F(LoggerTest, CategoryRulesFilterBySeverityAndPriorityMostSpecificFirst) {
    struct Case {
        const char* name;
        std::vector<CategoryConfig> rules;
        uint32_t priority;
        Severity severity;
        bool shown;
    };
    // Accepts all severities, but only from priority 5 upwards: 4 is rejected and 5 is accepted.
    const CategoryConfig namespaceMin5{"Tests.Alpha", Tessaril::FilteredLogger::AllSeverityBits, 5};
    // Accepts any priority, but errors only.
    const CategoryConfig typeErrorsOnly{"Tests.Alpha.Caller", Severity::Error, 0};
    // Only the most specific matching rule decides; rules are not combined. An info message at
    // priority 9 would pass the namespace rule but is hidden by the type rule, in either listing
    // order. An error at priority 0 would fail the namespace rule's minimum of 5 but is shown,
    // because the type rule accepts it. "Tests.Alp" begins the same text as "Tests.Alpha" without
    // being one of its categories, so it hides nothing.
    const Case cases[] = {
        {"below the namespace rule's priority", {namespaceMin5}, 4, Severity::Info, false},
        {"at the namespace rule's priority", {namespaceMin5}, 5, Severity::Info, true},
        {"type rule listed after the namespace rule wins", {namespaceMin5, typeErrorsOnly}, 9, Severity::Info, false},
        {"type rule listed first wins", {typeErrorsOnly, namespaceMin5}, 9, Severity::Info, false},
        {"type rule passes its severity at any priority", {namespaceMin5, typeErrorsOnly}, 0, Severity::Error, true},
        {"method rule", {{"Tests.Alpha.Caller.Run", Severity::Warning, 0}}, 0, Severity::Info, false},
        {"rule for another namespace passes", {{"Tests.Beta", Severity::None, 0}}, 0, Severity::Info, true},
        {"prefix that is not at a dot boundary does not match",
         {{"Tests.Alp", Severity::None, 0}},
         0,
         Severity::Info,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new logger for each case, so the rules of earlier cases cannot take part.
        Logger logger(Loaders{});
        logger.AddConfig(Rules(c.rules));
        RecordingOutput::Sink().clear();
        Tests::Alpha::Caller::Run(logger, c.priority, c.severity);
        EXPECT_EQ(RecordingOutput::Sink().size(), c.shown ? 1u : 0u);
    }
}

// Both rules let nothing through, so a missing message means that the rule matched. A type outside
// any namespace yields only its own name as category, so the rule naming its method finds nothing
// to match and the message is shown.
TEST_F(LoggerTest, TypeWithoutNamespaceMatchesOnlyARuleNamedAfterTheType) {
    for (auto [rule, shown] : {std::pair{"NamespacelessCaller.Run", true}, std::pair{"NamespacelessCaller", false}}) {
        Logger logger(Loaders{});
        logger.AddConfig(Rules({{rule, Severity::None, 0}}));
        RecordingOutput::Sink().clear();
        NamespacelessCaller::Run(logger);
        EXPECT_EQ(RecordingOutput::Sink().size(), shown ? 1u : 0u) << rule;
    }
}

TEST_F(LoggerTest, RulesAreIgnoredWithoutGeneratedCategoriesButTheTypeFilterIsNot) {
    Logger logger(Loaders{});
    // This rule would hide both calls if categories were generated, so the warning that arrives
    // shows that it was not applied.
    auto config = Rules({{"Tests.Alpha", Severity::None, 0}});
    // Changed before AddConfig, so the filter is in place when the logger takes the configuration.
    config->typeFilter = Severity::Warning | Severity::Error;
    logger.AddConfig(config);
    logger.SetAutogenerateCategories(false);
    Tests::Alpha::Caller::Run(logger, 0, Severity::Warning);
    Tests::Alpha::Caller::Run(logger, 0, Severity::Info);
    EXPECT_EQ(Messages(), std::vector<std::string>{"from caller"});
    EXPECT_EQ(RecordingOutput::Sink()[0].severity, Severity::Warning);

    // A category list given by the caller is still matched.
    LogCategories given;
    // With generation switched off, an explicit list is the way a category still reaches the
    // rules, and here the rule rejects the warning.
    given.Append("Tests.Alpha");
    EXPECT_FALSE(logger.CanDisplayLog(0, Severity::Warning, given));
}

// The message is built once for each configuration that accepts it, not once per call. Info is
// accepted by none, so 0 builds; the error by one, which makes 1; the warning by both, which makes
// 3. A builder with side effects may therefore run several times or not at all.
TEST_F(LoggerTest, BuilderRunsOncePerAcceptingOutputAndNeverWhenNoneAccepts) {
    Logger logger(Loaders{});
    auto warningsOnly = std::make_shared<TestOutputConfig>();
    warningsOnly->typeFilter = Severity::Warning;
    auto warningsAndErrors = std::make_shared<TestOutputConfig>();
    warningsAndErrors->typeFilter = Severity::Warning | Severity::Error;
    logger.AddConfig(warningsOnly);
    logger.AddConfig(warningsAndErrors);

    int built = 0;
    auto builder = [&] {
        ++built;
        return std::string("built");
    };
    logger.Log(builder, 0, Severity::Info);
    EXPECT_EQ(built, 0);
    logger.Log(builder, 0, Severity::Error);
    EXPECT_EQ(built, 1);
    logger.Log(builder, 0, Severity::Warning);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"built", "built", "built"}));

    // Format arguments are formatted on the same terms.
    auto store = fmt::make_format_args(1, "x");
    // The last field is the number of arguments, 2 here. The arguments themselves stay in the
    // store above, which has to live as long as they are used.
    MessageArgs args{"{0}-{1}", true, store, 2};
    logger.LogFormat(args, 0, Severity::Warning);
    EXPECT_EQ(Messages().back(), "1-x");
    // Three built messages plus the formatted warning, which both configurations accept: 3 + 2 =
    // 5.
    EXPECT_EQ(RecordingOutput::Sink().size(), 5u);
}

TEST_F(LoggerTest, ConfigurationsNamingOneOutputClassShareOneInstance) {
    Logger logger(Loaders{});
    auto a = std::make_shared<TestOutputConfig>();
    auto b = std::make_shared<TestOutputConfig>();
    logger.AddConfig(a);
    logger.AddConfig(b);
    auto list = logger.OutputConfigurations();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->output, list[1]->output);
    // The counter was reset by the fixture and is raised in the output's constructor, so 1 shows
    // that the second configuration reused the first one's output instead of creating and dropping
    // another.
    EXPECT_EQ(RecordingOutput::Instances(), 1);
}

// The active set goes from built-in and keeping, to keeping, first and second, then to keeping and
// second, and at last to keeping and built-in. The built-in output is away as long as at least one
// active configuration disables it.
TEST_F(LoggerTest, BuiltInOutputReturnsWhenTheLastDisablingConfigurationIsRemoved) {
    Logger logger(Loaders{});
    auto builtIn = logger.BuiltInOutputConfiguration();
    auto first = std::make_shared<TestOutputConfig>();
    auto second = std::make_shared<TestOutputConfig>();
    auto keeping = std::make_shared<TestOutputConfig>();
    // Does not displace the built-in output, so it can be active beside it and does not become the
    // default.
    keeping->disableBuiltIn = false;

    logger.AddConfig(keeping);
    EXPECT_EQ(logger.OutputConfigurations().size(), 2u);
    EXPECT_EQ(logger.DefaultOutputConfiguration(), builtIn);

    logger.AddConfig(first);
    logger.AddConfig(second);
    auto list = logger.OutputConfigurations();
    // Counts the built-in entry by pointer; 0 means that it has left the list, not that it is
    // merely skipped.
    EXPECT_EQ(std::count(list.begin(), list.end(), builtIn), 0);
    EXPECT_EQ(logger.DefaultOutputConfiguration()->config, first) << "the first disabling configuration";

    logger.RemoveConfig(first);
    list = logger.OutputConfigurations();
    EXPECT_EQ(std::count(list.begin(), list.end(), builtIn), 0) << "another one still disables it";
    EXPECT_EQ(logger.DefaultOutputConfiguration()->config, second);

    logger.RemoveConfig(second);
    list = logger.OutputConfigurations();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.back(), builtIn) << "put back at the end";
    EXPECT_EQ(logger.DefaultOutputConfiguration(), builtIn);

    logger.RemoveConfig(second);  // not present: nothing happens
    EXPECT_EQ(logger.OutputConfigurations().size(), 2u);
}

TEST_F(LoggerTest, AddingTheSameConfigurationTwiceWarnsAndChangesNothing) {
    Logger logger(Loaders{});
    auto config = std::make_shared<TestOutputConfig>();
    // Keeps the built-in output active, because the warning about the second add is looked for on
    // the engine console.
    config->disableBuiltIn = false;
    logger.AddConfig(config);
    platform::LogCapture capture;
    logger.AddConfig(config);
    EXPECT_EQ(logger.OutputConfigurations().size(), 2u);
    EXPECT_TRUE(capture.Contains(platform::LogType::Warning, "You are trying to load already loaded config."));
}

// A repeated category is named once in the warning however often it occurs: "A.B" stands three
// times in the list and "A" twice, yet each has one line in the message.
TEST_F(LoggerTest, DuplicateCategoriesAreReportedOnceAndTheFirstIsKept) {
    Logger logger(Loaders{});
    platform::LogCapture capture;
    logger.AddConfig(Rules({{"A.B", Severity::Error, 1},
                            {"A", Severity::All, 0},
                            {"A.B", Severity::Info, 2},
                            {"A.B.C", Severity::Warning, 0},
                            {"A", Severity::None, 9},
                            {"A.B", Severity::None, 3}}));
    const std::string expected =
        "Output config 'Tessaril.test.TestOutputConfig' contains duplicate categories:\nA.B\nA\nFirst found category "
        "will be used and duplicates will be removed. Remove duplicates from config to get rid of this warning.";
    // Rules disables the built-in output, yet the warning is expected there, so it has to be
    // written before the new configuration displaces that output.
    ASSERT_EQ(capture.entries().size(), 1u) << "the built-in output shows the warning";
    EXPECT_EQ(capture.entries()[0].type, platform::LogType::Warning);
    EXPECT_EQ(capture.entries()[0].message, expected);

    // The kept rules are ordered from the longest category to the shortest, which puts the most
    // specific rule first.
    const auto& sorted = logger.OutputConfigurations().back()->sortedCategories;
    ASSERT_EQ(sorted.size(), 3u);
    EXPECT_EQ(sorted[0].category, "A.B.C");
    EXPECT_EQ(sorted[1].category, "A.B");
    // The three "A.B" entries have the minimum priorities 1, 2 and 3, so the value tells which of
    // them was kept.
    EXPECT_EQ(sorted[1].minimumPriority, 1u) << "the first A.B";
    EXPECT_EQ(sorted[2].category, "A");
    EXPECT_EQ(sorted[2].logTypeFilter, Severity::All);
}

// A configuration without an output still counts as active and still displaces the built-in one,
// so accepted messages go nowhere.
TEST_F(LoggerTest, UnknownOutputClassDropsWhatPassesItsFilter) {
    Logger logger(Loaders{});
    auto config = std::make_shared<TestOutputConfig>();
    config->outputType = Tessaril::FilteredLogger::LoggerOutputType::Find("No.Such.Output");
    ASSERT_EQ(config->outputType, nullptr);
    logger.AddConfig(config);
    // Started after AddConfig, so only what the log call itself writes is counted.
    platform::LogCapture capture;
    int built = 0;
    logger.Log([&] { return std::to_string(++built); }, 0, Severity::Error);
    // With no output to receive it, the message is not even built, and MayAccept answers false
    // although the severity filter allows errors.
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(capture.entries().empty());
    EXPECT_FALSE(logger.MayAccept(Severity::Error));
}

// An output that adds a configuration the first time it logs.
class AddingOutput : public Tessaril::FilteredLogger::ILoggerOutput {
public:
    // Static, like the configuration below, because the registered factory creates the output
    // without arguments.
    static inline Logger* logger = nullptr;
    static inline std::shared_ptr<TestOutputConfig> toAdd;
    void Log(std::string_view m, uint32_t p, Severity s, const platform::Object*) override { Log(m, p, s); }
    void Log(std::string_view, uint32_t, Severity) override {
        // The exchange empties toAdd before AddConfig is entered, so if that call or a later
        // message reaches this output again, nothing is added a second time.
        if (toAdd) logger->AddConfig(std::exchange(toAdd, nullptr));
    }
};

TEST_F(LoggerTest, AnOutputMayChangeTheListWhileItLogs) {
    Logger logger(Loaders{});
    auto adding = std::make_shared<TestOutputConfig>();
    adding->outputType = Tessaril::FilteredLogger::LoggerOutputType::Register(
        "Tessaril.test.AddingOutput", [] { return std::make_shared<AddingOutput>(); });
    AddingOutput::logger = &logger;
    AddingOutput::toAdd = std::make_shared<TestOutputConfig>();
    logger.AddConfig(adding);
    logger.Log("once", 0, Severity::Info);
    // The recording output belongs only to the configuration added during the call, so the entry
    // shows that the pass over the list picked up an addition made while it was running.
    EXPECT_EQ(Messages(), std::vector<std::string>{"once"}) << "the configuration added during the call took part";
    // The two are the adding configuration and the added one; the built-in output is gone because
    // both disable it.
    EXPECT_EQ(logger.OutputConfigurations().size(), 2u);
}

TEST_F(LoggerTest, FacadeFormsPassPriorityContextAndFormattedText) {
    auto config = std::make_shared<TestOutputConfig>();
    // Added to the logger behind the static facade, not to a local one, so the test removes it
    // again at its end.
    Tessaril::Log::AddConfig(config);
    platform::GameObject& object = platform::GameObject::Create("context");

    Tessaril::Log::Info("plain");
    Tessaril::Log::Warning("prioritised", 3);
    Tessaril::Log::Error("with context", &object);
    Tessaril::Log::Info([] { return std::string("built"); }, 4, &object);
    Tessaril::Log::WarningFormat("{0} and {1}", "one", 2);
    // The leading 6 and the object are taken as priority and context; only what follows the format
    // text fills its places.
    Tessaril::Log::ErrorFormat(6, &object, "{0}{1}{2}{3}", 'a', 'b', 'c', 'd');
    Tessaril::Log::InfoFormat("{0} braces {{kept}}");  // no arguments: the format as it stands
    Tessaril::Log::Info("literal priority", 0);        // an int, not a null context

    // The entries follow the eight calls above in order, so index 0 is "plain" and index 7 is the
    // call with the literal 0. A call added in between shifts the indices.
    const auto& r = RecordingOutput::Sink();
    ASSERT_EQ(r.size(), 8u);
    EXPECT_EQ(r[0].message, "plain");
    EXPECT_EQ(r[1].priority, 3u);
    EXPECT_EQ(r[1].severity, Severity::Warning);
    EXPECT_EQ(r[2].context, &object);
    EXPECT_EQ(r[3].message, "built");
    EXPECT_EQ(r[3].priority, 4u);
    EXPECT_EQ(r[4].message, "one and 2");
    EXPECT_EQ(r[5].message, "abcd");
    EXPECT_EQ(r[5].priority, 6u);
    EXPECT_EQ(r[6].message, "{0} braces {{kept}}");
    EXPECT_EQ(r[7].priority, 0u);
    EXPECT_EQ(r[0].context, nullptr);

    Tessaril::Log::RemoveConfig(config);
}

TEST_F(LoggerTest, FacadeCategoriesComeFromTheCallingFunction) {
    auto config = Rules({{"Tests.Alpha.Facade", Severity::None, 0}});
    Tessaril::Log::AddConfig(config);
    Tests::Alpha::Facade::Call();
    // Logged directly from the test while the rule is still active, to show that the rule hides
    // one caller and not the whole facade.
    Tessaril::Log::Info("shown");
    EXPECT_EQ(Messages(), std::vector<std::string>{"shown"}) << "this test body is not in Tests.Alpha.Facade";
    // Removed before the next rule is added, so that the second half depends on that rule alone.
    Tessaril::Log::RemoveConfig(config);

    // This body belongs to a class in an anonymous namespace: its category is the class name alone.
    auto own = Rules({{"LoggerTest_FacadeCategoriesComeFromTheCallingFunction_Test", Severity::None, 0}});
    Tessaril::Log::AddConfig(own);
    // The entry "shown" from the first half would otherwise make the check for an empty list fail.
    RecordingOutput::Sink().clear();
    Tessaril::Log::Info("from the test body");
    EXPECT_TRUE(RecordingOutput::Sink().empty());
    Tessaril::Log::RemoveConfig(own);
}

// Counts from any thread.
class CountingOutput : public Tessaril::FilteredLogger::ILoggerOutput {
public:
    // Atomic because several threads add to it at once; the recording output's plain vector is not
    // made for that. It is static because the factory creates the instance, so the test sets it to
    // 0 before use.
    static inline std::atomic<int> received{0};
    void Log(std::string_view m, uint32_t p, Severity s, const platform::Object*) override { Log(m, p, s); }
    void Log(std::string_view, uint32_t, Severity) override { received.fetch_add(1); }
};

TEST_F(LoggerTest, WorkersLogWhileTheMainThreadChangesTheConfigurations) {
    auto steady = std::make_shared<TestOutputConfig>();
    steady->outputType = Tessaril::FilteredLogger::LoggerOutputType::Register(
        "Tessaril.test.CountingOutput", [] { return std::make_shared<CountingOutput>(); });
    // The rule accepts exactly the severity the workers send, so each of their messages passes
    // through category matching and still has to arrive.
    steady->categories = std::vector<CategoryConfig>{{"Tests.Alpha", Severity::Info, 0}};
    CountingOutput::received = 0;
    Logger logger(Loaders{});
    logger.AddConfig(steady);

    constexpr int kWorkers = 4, kMessages = 2000;
    // Holds the workers back until all of them exist, so that their logging overlaps with the
    // configuration changes below.
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kMessages; ++i) Tests::Alpha::Caller::Run(logger, 0);
        });
    go = true;
    for (int i = 0; i < 200; ++i) {
        auto churn = std::make_shared<TestOutputConfig>();
        // Even rounds add a configuration that disables the built-in output and odd rounds one
        // that does not, so both kinds of change are exercised.
        churn->disableBuiltIn = (i % 2) == 0;
        churn->outputType = nullptr;  // the list changes; nothing is written from the workers but the count
        logger.AddConfig(churn);
        logger.RemoveConfig(churn);
    }
    // All workers have to finish before the count is read and before the logger they refer to is
    // destroyed.
    for (auto& w : workers) w.join();
    // 4 workers with 2000 messages each make 8000; one message lost or doubled during a change
    // would alter the sum.
    EXPECT_EQ(CountingOutput::received.load(), kWorkers * kMessages) << "the steady configuration got every message";
}

TEST(LogCategoriesTest, CategoriesOfFunctionNames) {
    struct Case {
        const char* functionName;
        std::vector<std::string> categories;
    };
    // Categories run from the outermost namespace to the method, each one extending the previous
    // by a dot and a name.
    const std::vector<std::string> abtm = {"A", "A.B", "A.B.T", "A.B.T.M"};
    // Return types, qualifiers, parameters, template arguments and a lambda's suffix must leave no
    // trace, including "::" or parentheses inside a return type. An anonymous namespace is
    // skipped, so a type directly inside it yields only its own name, as a type with no namespace
    // does. A free function outside any type yields nothing, and so do methods of the two types
    // passed below as the logger's own.
    const Case cases[] = {
        {"void A::B::T::M()", abtm},
        {"static void A::B::T::M(int, const char*)", abtm},
        {"virtual bool A::B::T::M() const", abtm},
        {"std::vector<std::pair<int, int> > A::B::T::M(std::map<int, int>)", abtm},
        {"std::function<void()> A::B::T::M()", abtm},
        {"void A::B::T<T>::M() [with T = int]", abtm},
        {"A::B::T::M()::<lambda(int)>", abtm},
        {"void {anonymous}::T::M()", {"T"}},
        {"void A::{anonymous}::T::M()", {"A", "A.T", "A.T.M"}},
        {"void T::M()", {"T"}},
        {"int main()", {}},
        {"void Tessaril::Log::Info(std::string_view)", {}},
        {"void Tessaril::FilteredLogger::Logger::ProcessConfig()", {}},
        {"bool A::T::operator()(int) const", {"A", "A.T", "A.T.operator()"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogCategories::ForFunctionName(c.functionName, "Tessaril.Log", "Tessaril.FilteredLogger.Logger"),
                  c.categories)
            << c.functionName;
}

TEST_F(LoggerTest, LoaderChangeReplacesItsConfiguration) {
    // Stands in for a loader whose configuration changes while a logger is using it.
    // AutogenerateCategories reads the field on each call, so the test can change the answer
    // later.
    struct SwappingLoader : Tessaril::FilteredLogger::ILoggerOutputConfigLoader {
        std::shared_ptr<TestOutputConfig> current = std::make_shared<TestOutputConfig>();
        bool autogenerate = false;
        bool AutogenerateCategories() const override { return autogenerate; }
        std::shared_ptr<Tessaril::FilteredLogger::ILoggerOutputConfig> Load() override { return current; }
    };
    auto loader = std::make_shared<SwappingLoader>();
    Logger logger(Loaders{loader});
    EXPECT_FALSE(logger.AutogenerateCategories()) << "the OR of the loaders that yielded a configuration";
    ASSERT_EQ(logger.OutputConfigurations().size(), 1u);

    auto next = std::make_shared<TestOutputConfig>();
    next->typeFilter = Severity::Error;
    // Set before the change is announced, so that the logger finds the new value when it evaluates
    // its loaders again.
    loader->autogenerate = true;
    // Takes the new configuration first and the one to replace second; the second is the object
    // that Load returned, which is the one the logger holds.
    loader->LoggerOutputConfigChangedFrom(next, loader->current);
    auto list = logger.OutputConfigurations();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->config, next);
    EXPECT_TRUE(logger.AutogenerateCategories());
    // The new configuration accepts errors only, so the refusal shows that its filter is the one
    // in force.
    EXPECT_FALSE(logger.MayAccept(Severity::Info));
}

TEST_F(LoggerTest, PatchedLoggerNodeIsReaddedWithItsNewRules) {
    WriteConfig(R"({"logger": {"releaseBuildFilterSettings": {"outputType": "Tessaril.test.RecordingOutput",
                                                             "typeFilter": 7, "autogenerateCategories": true}}})");
    // Registered before the logger is built, because the document refers to the output by name.
    RecordingOutput::Type();
    Logger logger;
    Tests::Alpha::Caller::Run(logger, 0);
    EXPECT_EQ(RecordingOutput::Sink().size(), 1u);

    // Adds a rule that accepts only errors (4) for the caller's namespace. The node's own filter
    // of 7 is not part of the patch, so the rule is what drops the info message below.
    ASSERT_TRUE(Tessaril::ConfigTools::ApplyPatch(
        R"({"logger": {"customCategories": [{"category": "Tests.Alpha", "logTypeFilter": 4}]}})", false));
    RecordingOutput::Sink().clear();
    Tests::Alpha::Caller::Run(logger, 0, Severity::Info);
    Tests::Alpha::Caller::Run(logger, 0, Severity::Error);
    ASSERT_EQ(RecordingOutput::Sink().size(), 1u);
    EXPECT_EQ(RecordingOutput::Sink()[0].severity, Severity::Error);
    // Still a single configuration: the patched node takes the place of the old one and does not
    // join it, which would have recorded the error twice.
    ASSERT_EQ(logger.OutputConfigurations().size(), 1u);
    EXPECT_EQ(logger.OutputConfigurations()[0]->sortedCategories.size(), 1u);
}

TEST_F(LoggerTest, LegacyEngineConsoleNameIsRewritten) {
    WriteConfig(R"({"logger": {"releaseBuildFilterSettings": {"outputType": "FilteredLogger.EngineConsoleOutput"}}})");
    // Reads the node directly, without a logger, so the rewritten name can be inspected itself as
    // well as the type it resolves to.
    auto node =
        Tessaril::ConfigTools::LoadConfig()
            ->GetDeserializedPropertyTree<Tessaril::FilteredLoggerConfigurator::LoggerConfiguratorConfigNode>("logger");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->releaseBuildFilterSettings.outputType, "Tessaril.FilteredLogger.EngineConsoleOutput");
    EXPECT_EQ(node->OutputProviderType(),
              Tessaril::FilteredLogger::LoggerOutputType::Of<Tessaril::FilteredLogger::EngineConsoleOutput>());
    EXPECT_EQ(node->releaseBuildFilterSettings.typeFilter, Severity::Warning | Severity::Error)
        << "a member the document lacks keeps the node's default";
}

TEST_F(LoggerTest, DefaultLoggerNodeKeepsReleaseWarningsAndErrors) {
    WriteConfig("{}");
    // Has to exist before the logger, because the warning about the missing node is written while
    // the logger is being constructed.
    platform::LogCapture capture;
    Logger logger;
    EXPECT_TRUE(capture.Contains(platform::LogType::Warning,
                                 "Could not find property tree data under logger. Defaulting values!"));
    // The refusal of info and the acceptance of warnings and errors come from the node's defaults,
    // as the document is an empty object.
    EXPECT_FALSE(logger.MayAccept(Severity::Info));
    EXPECT_TRUE(logger.MayAccept(Severity::Warning));
    EXPECT_TRUE(logger.MayAccept(Severity::Error));
}

TEST(OutputTest, EngineConsoleOutputMapsSeverities) {
    // This test does not use the fixture, whose constructor would otherwise switch the printing
    // off.
    platform::Debug::SetPrintToStderr(false);
    platform::LogCapture capture;
    Tessaril::FilteredLogger::EngineConsoleOutput output;
    struct Case {
        int severity;
        std::optional<platform::LogType> type;
    };
    // Exactly one known bit gives a line: 1, 2 or 4. The combination 3, no bit at all and the
    // unknown bit 8 write nothing.
    for (Case c :
         {Case{1, platform::LogType::Log}, Case{2, platform::LogType::Warning}, Case{4, platform::LogType::Error},
          Case{3, std::nullopt}, Case{0, std::nullopt}, Case{8, std::nullopt}}) {
        capture.Clear();
        output.Log("m", 0, static_cast<Severity>(c.severity), nullptr);
        ASSERT_EQ(capture.entries().size(), c.type ? 1u : 0u) << c.severity;
        if (c.type) {
            EXPECT_EQ(capture.entries()[0].type, *c.type);
        }
    }
}

TEST(OutputTest, ConsoleOutputWritesOneLinePerMessage) {
    Tessaril::FilteredLogger::ConsoleOutput output;
    testing::internal::CaptureStdout();
    output.Log("first", 0, Severity::Info);
    // The value 3 joins the info and warning bits, so it is no single severity and no line is
    // written.
    output.Log("skipped", 0, static_cast<Severity>(3));
    output.Log("second", 0, Severity::Error, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "first\nsecond\n");
}

TEST(MessageArgsTest, FormatsOnlyWithArguments) {
    // Without arguments the text is returned untouched, so doubled braces stay doubled instead of
    // becoming single ones.
    EXPECT_EQ((MessageArgs{"{0} {{x}}", true, {}, 0}.GetMessage()), "{0} {{x}}");
    EXPECT_EQ((MessageArgs{"{1}/{0}", true, fmt::make_format_args(1, 2.5), 2}.GetMessage()), "2.5/1");
    // The false in the second field makes GetMessage throw, even though there are no arguments to
    // format.
    EXPECT_THROW((MessageArgs{"", false, {}, 0}.GetMessage()), std::invalid_argument);
    // One argument has only the index 0, so asking for {1} is a format error that reaches the
    // caller.
    EXPECT_THROW((MessageArgs{"{1}", true, fmt::make_format_args(1), 1}.GetMessage()), fmt::format_error);
    // The three flags stand for info, warning and error in that order: true, false, true gives 1 |
    // 4 = 5. The list form below follows the same order, so its middle flag alone gives a warning.
    EXPECT_EQ(CategoryConfig::EvaluateSeverityFilter(true, false, true), static_cast<Severity>(5));
    EXPECT_EQ(CategoryConfig::EvaluateSeverityFilter({false, true, false}), Severity::Warning);
}

}  // namespace
