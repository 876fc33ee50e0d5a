// The framework core's hot paths: a log call that every output's type filter rejects, a log call that passes
// category rules with categories generated from its call site, and queueing main-thread work from a worker.
// Allocation counts come from a counting operator new in this program (GCC mistakes the replaced pair for a
// mismatch once inlined, hence the pragma).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <thread>

#include <benchmark/benchmark.h>

#include "framework/core/Log.h"
#include "framework/core/Logger.h"
#include "framework/core/LoggerConfiguratorOutputLoader.h"
#include "framework/core/ThreadUtility.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"

namespace {
std::atomic<long long> g_allocations{0};
}

void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Tessaril::Log;
using Tessaril::FilteredLogger::CategoryConfig;
using Tessaril::FilteredLogger::Severity;

// An output that only counts, so the figures are the logger's own cost.
class CountingOutput : public Tessaril::FilteredLogger::ILoggerOutput {
public:
    static inline std::atomic<long long> received{0};
    void Log(std::string_view m, uint32_t p, Severity s, const platform::Object*) override { Log(m, p, s); }
    void Log(std::string_view m, uint32_t, Severity) override {
        benchmark::DoNotOptimize(m.data());
        received.fetch_add(1, std::memory_order_relaxed);
    }
};

class BenchConfig : public Tessaril::FilteredLogger::ILoggerOutputConfig {
public:
    std::vector<CategoryConfig> rules;
    Severity filter = Tessaril::FilteredLogger::AllSeverityBits;
    const std::vector<CategoryConfig>* Categories() const override { return rules.empty() ? nullptr : &rules; }
    Severity TypeFilter() const override { return filter; }
    const Tessaril::FilteredLogger::LoggerOutputType* OutputProviderType() const override {
        return Tessaril::FilteredLogger::LoggerOutputType::Of<CountingOutput>();
    }
    bool DisableBuiltInOutput() const override { return true; }
};

// An engine context whose logger uses the shipped "logger" node (Warning and Error only).
struct ShippedContext {
    platform::EngineContext context;
    ShippedContext() {
        platform::Debug::SetPrintToStderr(false);
        platform::Resources::SetRoot(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources");
        Log::GetLogger();
    }
};

void ReportAllocations(benchmark::State& state, long long before) {
    state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(g_allocations.load() - before) /
                                                       static_cast<double>(state.iterations()));
}

void BM_LogRejectedByTypeFilter_Message(benchmark::State& state) {
    ShippedContext shipped;
    long long before = g_allocations.load();
    for (auto _ : state) Log::Info("Initialize service of type 'Tessaril.CrossPromo.CrossPromoService'");
    ReportAllocations(state, before);
}
BENCHMARK(BM_LogRejectedByTypeFilter_Message);

void BM_LogRejectedByTypeFilter_Builder(benchmark::State& state) {
    ShippedContext shipped;
    long long built = 0;
    long long before = g_allocations.load();
    for (auto _ : state)
        Log::Info([&] {
            ++built;
            return std::string("never built");
        });
    ReportAllocations(state, before);
    if (built != 0) state.SkipWithError("a builder ran for a rejected message");
}
BENCHMARK(BM_LogRejectedByTypeFilter_Builder);

void BM_LogRejectedByTypeFilter_Format(benchmark::State& state) {
    ShippedContext shipped;
    std::string name = "Tessaril.CrossPromo.CrossPromoService";
    int index = 3;
    long long before = g_allocations.load();
    for (auto _ : state) Log::InfoFormat("Service {0} at {1}", name, index);
    ReportAllocations(state, before);
}
BENCHMARK(BM_LogRejectedByTypeFilter_Format);

}  // namespace

namespace Bench::Services::CrossPromo {
// A call site four categories deep: Bench, Bench.Services, Bench.Services.CrossPromo, ...CrossPromo.Queue.Refill.
struct Queue {
    static void Refill() { Log::Info("[CP] refilled queue"); }
    static void RefillBuilt(int n) {
        Log::Info([n] { return "[CP] refilled queue with " + std::to_string(n); });
    }
};
}  // namespace Bench::Services::CrossPromo

namespace {

// Rules as a shipped configuration would have them: a few unrelated namespaces and one that matches.
std::vector<CategoryConfig> TypicalRules() {
    return {{"Tessaril.Localization", Severity::Warning | Severity::Error, 0},
            {"Tessaril.Assets.Downloads", Severity::Error, 0},
            {"Tessaril.Privacy", Tessaril::FilteredLogger::AllSeverityBits, 2},
            {"Halvane.HyperCasual", Severity::Warning | Severity::Error, 0},
            {"Tessaril.CrossPromo.Nopa", Severity::Error, 0},
            {"Bench.Services", Tessaril::FilteredLogger::AllSeverityBits, 0},
            {"Bench.Other.Thing", Severity::None, 0},
            {"Tessaril.FilteredLogger", Severity::Error, 0}};
}

struct RulesContext {
    platform::EngineContext context;
    std::shared_ptr<BenchConfig> config = std::make_shared<BenchConfig>();
    RulesContext() {
        platform::Debug::SetPrintToStderr(false);
        platform::Resources::SetRoot(std::filesystem::path(DUNMERE_CONTENT_DIR) / "Resources");
        config->rules = TypicalRules();
        Log::AddConfig(config);
    }
};

}  // namespace

namespace {

// The shipped node stays in the list (it rejects Info by type); the rule configuration accepts through
// "Bench.Services", the sixth of its eight rules, after the categories are generated from the call site.
void BM_LogPassingCategoryRules_Message(benchmark::State& state) {
    RulesContext rules;
    long long before = CountingOutput::received.load();
    for (auto _ : state) Bench::Services::CrossPromo::Queue::Refill();
    if (CountingOutput::received.load() - before != static_cast<long long>(state.iterations()))
        state.SkipWithError("messages were not delivered");
}
BENCHMARK(BM_LogPassingCategoryRules_Message);

void BM_LogPassingCategoryRules_Builder(benchmark::State& state) {
    RulesContext rules;
    int n = 0;
    for (auto _ : state) Bench::Services::CrossPromo::Queue::RefillBuilt(++n);
}
BENCHMARK(BM_LogPassingCategoryRules_Builder);

// The same message with the rules but without category generation: the cost of the rules themselves.
void BM_LogPassingWithoutGeneratedCategories(benchmark::State& state) {
    RulesContext rules;
    Log::SetAutogenerateCategories(false);
    for (auto _ : state) Bench::Services::CrossPromo::Queue::Refill();
}
BENCHMARK(BM_LogPassingWithoutGeneratedCategories);

// The output's own cost for comparison: what the counting output costs when called directly.
void BM_OutputAlone(benchmark::State& state) {
    CountingOutput output;
    for (auto _ : state) output.Log("[CP] refilled queue", 0, Severity::Info);
}
BENCHMARK(BM_OutputAlone);

// Queueing main-thread work from a worker: the benchmark thread is the worker; a "main" thread owns the engine
// context and drains the queue every millisecond, as frames would.
void BM_ExecuteOnMainThreadFromWorker(benchmark::State& state) {
    std::atomic<bool> ready{false}, stop{false};
    std::atomic<long long> ran{0};
    std::thread mainThread([&] {
        platform::EngineContext context;
        platform::Debug::SetPrintToStderr(false);
        Tessaril::ThreadUtility::SetMainThreadId();
        Tessaril::ThreadUtility::InvokeAwaitingCallbacks();
        ready = true;
        while (!stop.load()) {
            Tessaril::ThreadUtility::InvokeAwaitingCallbacks();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Tessaril::ThreadUtility::InvokeAwaitingCallbacks();
    });
    while (!ready.load()) std::this_thread::yield();
    long long queued = 0;
    for (auto _ : state) {
        Tessaril::ThreadUtility::ExecuteOnMainThread([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
        ++queued;
    }
    stop = true;
    mainThread.join();
    if (ran.load() != queued) state.SkipWithError("callbacks were lost");
}
BENCHMARK(BM_ExecuteOnMainThreadFromWorker);

}  // namespace

BENCHMARK_MAIN();
