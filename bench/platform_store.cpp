// Key-value store: a write against a bare prepared SQLite upsert of the same value in the same run, the worst
// write (checkpoints must not land on the writing thread), the log's size after 30,000 writes back to back, and a
// cached read.
// Targets: write median <= 1.2 x the bare upsert's; no write over 0.5 ms; log (log_MB, log_peak_MB) <= 8 MB, and
// the overflow file (overflow_peak_MB) too; cached read <= 0.2 us. Beside them, a batch of writes (one commit), and
// the worst writes set against a control measured in the same loop.
// Pin it to two cores (taskset -c A,B), not one: the checkpoints' thread needs a core beside the writer's, or the
// kernel's share of its disk syncs runs on the writer's core and stalls it for a millisecond or two.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteKeyValueBackend.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A scratch folder per benchmark, removed afterwards. DUNMERE_BENCH_DIR picks the file system (disk or tmpfs).
class Scratch {
public:
    Scratch() {
        const char* base = getenv("DUNMERE_BENCH_DIR");
        std::string pattern =
            (fs::path(base && *base ? base : fs::temp_directory_path().c_str()) / "dunmere-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The baseline: what a write costs with nothing but SQLite, same schema, same journal, same statement.
class BareUpsert {
public:
    explicit BareUpsert(const fs::path& file) {
        sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        sqlite3_exec(db_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, platform::SqliteKeyValueBackend::kSchema, nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db_, platform::SqliteKeyValueBackend::kUpsert, -1, &stmt_, nullptr);
    }
    ~BareUpsert() {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    void Write(const char* key, int value) {
        sqlite3_bind_text(stmt_, 1, key, -1, SQLITE_STATIC);
        sqlite3_bind_int64(stmt_, 2, 0);
        sqlite3_bind_int64(stmt_, 3, value);
        sqlite3_step(stmt_);
        sqlite3_reset(stmt_);
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// The store with a view of its backend, for the log's figures.
struct OpenStore {
    explicit OpenStore(const fs::path& file) {
        auto b = platform::SqliteKeyValueBackend::Open(file);
        backend = b.get();
        store = std::make_unique<platform::KeyValueStore>(std::move(b));
        walFile = file.string() + "-wal";
        overflowFile = file.string() + platform::OverflowLog::kSuffix;
    }
    void ReportLog(benchmark::State& state) const {
        std::error_code ec;
        state.counters["checkpoints"] = static_cast<double>(backend->checkpointer().checkpointsDone());
        state.counters["log_restarts"] = static_cast<double>(backend->checkpointer().restartsDone());
        state.counters["log_MB"] = static_cast<double>(fs::file_size(walFile, ec)) / (1 << 20);
        state.counters["log_peak_MB"] = static_cast<double>(std::max(peak, fs::file_size(walFile, ec))) / (1 << 20);
        // Written over from its start after each fold, never cut while open: its size is its largest.
        const std::uintmax_t overflow = fs::file_size(overflowFile, ec);
        state.counters["overflow_peak_MB"] = ec ? 0.0 : static_cast<double>(overflow) / (1 << 20);
    }
    // Samples the log's size now and then (a stat call, outside the timed writes), for its largest size.
    void SampleLog(int i) {
        if (i % 64 != 0) return;
        std::error_code ec;
        peak = std::max(peak, fs::file_size(walFile, ec));
    }
    std::unique_ptr<platform::KeyValueStore> store;
    const platform::SqliteKeyValueBackend* backend = nullptr;
    std::string walFile;
    std::string overflowFile;
    std::uintmax_t peak = 0;
};

struct Latencies {
    std::vector<double> us;
    Latencies() { us.reserve(1 << 20); }
    template <class F>
    void Time(F&& f) {
        auto start = Clock::now();
        f();
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    double Quantile(double q) {
        if (us.empty()) return 0;
        auto at = us.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(us.size() - 1));
        std::nth_element(us.begin(), at, us.end());
        return *at;
    }
    double Max() const { return us.empty() ? 0 : *std::max_element(us.begin(), us.end()); }
};

void Report(benchmark::State& state, Latencies& l, const std::string& prefix) {
    state.counters[prefix + "median_us"] = l.Quantile(0.5);
    state.counters[prefix + "p99_us"] = l.Quantile(0.99);
    state.counters[prefix + "max_us"] = l.Max();
}

void BM_StoreWrite(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    Scratch dir;
    OpenStore open(dir.path() / "kv.db");
    auto& store = open.store;
    Latencies l;
    int value = 0;
    for (auto _ : state) {
        l.Time([&] { store->SetInt("Currency", ++value); });
        open.SampleLog(value);
    }
    Report(state, l, "");
    open.ReportLog(state);
}

void BM_BareSqliteUpsert(benchmark::State& state) {
    Scratch dir;
    BareUpsert bare(dir.path() / "bare.db");
    Latencies l;
    int value = 0;
    for (auto _ : state) l.Time([&] { bare.Write("Currency", ++value); });
    Report(state, l, "");
}

// Both in one loop, alternating, so they meet the same disk, caches and neighbours; reports the ratio of medians.
void BM_StoreVsBareInterleaved(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    Scratch dir;
    OpenStore open(dir.path() / "kv.db");
    auto& store = open.store;
    BareUpsert bare(dir.path() / "bare.db");
    Latencies s, b;
    int value = 0;
    for (auto _ : state) {
        ++value;
        // Alternate which goes first, so neither always meets the colder caches.
        if (value % 2) {
            s.Time([&] { store->SetInt("Currency", value); });
            b.Time([&] { bare.Write("Currency", value); });
        } else {
            b.Time([&] { bare.Write("Currency", value); });
            s.Time([&] { store->SetInt("Currency", value); });
        }
        open.SampleLog(value);
    }
    Report(state, s, "store_");
    Report(state, b, "bare_");
    state.counters["ratio"] = s.Quantile(0.5) / b.Quantile(0.5);
    open.ReportLog(state);
}

// The game's pattern: a few writes in a frame, then the rest of the frame without writes (here 6 writes, then
// 10 ms). In the gaps the helper thread's checkpoints catch up and the log restarts, so this is the steady state
// of a session; both stores are measured in the same loop.
void BM_StoreVsBarePaced(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    Scratch dir;
    OpenStore open(dir.path() / "kv.db");
    auto& store = open.store;
    BareUpsert bare(dir.path() / "bare.db");
    Latencies s, b;
    int value = 0;
    for (auto _ : state) {
        ++value;
        if (value % 2) {
            s.Time([&] { store->SetInt("Currency", value); });
            b.Time([&] { bare.Write("Currency", value); });
        } else {
            b.Time([&] { bare.Write("Currency", value); });
            s.Time([&] { store->SetInt("Currency", value); });
        }
        open.SampleLog(value);
        if (value % 6 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Report(state, s, "store_");
    Report(state, b, "bare_");
    state.counters["ratio"] = s.Quantile(0.5) / b.Quantile(0.5);
    open.ReportLog(state);
}

// Writes of different keys and a JSON record, as the game makes them, long enough for many checkpoints.
void BM_StoreWriteMixed(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    Scratch dir;
    OpenStore open(dir.path() / "kv.db");
    auto& store = open.store;
    std::string record = R"({"currentLevel":2,"DiggedCubeIndexes":[)";
    for (int i = 0; i < 200; ++i) record += i ? ",true" : "true";
    record += "]}";
    Latencies l;
    int i = 0, slow = 0, slowFolding = 0;
    for (auto _ : state) {
        ++i;
        const bool wasHolding = open.backend->holding();
        switch (i % 4) {
            case 0:
                l.Time([&] { store->SetInt("Currency", i); });
                break;
            case 1:
                l.Time([&] { store->SetString("DigArea" + std::to_string(i % 12), record); });
                break;
            case 2:
                l.Time([&] { store->SetFloat("blendValueKey", static_cast<float>(i % 100)); });
                break;
            default:
                l.Time([&] { store->SetInt("unlockAmountKey" + std::to_string(i % 40), i); });
                break;
        }
        if (l.us.back() > 500) {
            ++slow;
            // The write that folds in what a checkpoint's writes left in the overflow file.
            slowFolding += wasHolding && !open.backend->holding();
        }
    }
    Report(state, l, "");
    state.counters["slow_writes"] = slow;
    state.counters["slow_folding"] = slowFolding;
    open.ReportLog(state);
}

// The machine's own noise: a fixed 10 us of computation timed the same way. When its maximum is far above 10 us
// the worst writes above measure the scheduler (a loaded machine), not the store.
void BM_NoiseFloor(benchmark::State& state) {
    Latencies l;
    volatile uint64_t sink = 0;
    for (auto _ : state) {
        l.Time([&] {
            const auto until = Clock::now() + std::chrono::microseconds(10);
            uint64_t x = 0;
            while (Clock::now() < until) x += 1;
            sink = sink + x;
        });
    }
    Report(state, l, "");
}

// The writes of a finished dig layer: 23 rewrites of a 256-cube record, one by one or in a batch (one commit).
void BM_StoreLayerRecords(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    Scratch dir;
    OpenStore open(dir.path() / "kv.db");
    auto& store = open.store;
    const bool batched = state.range(0) != 0;
    std::string record = R"({"currentLevel":1,"DiggedCubeIndexes":[)";
    for (int i = 0; i < 256; ++i) record += i ? ",false" : "false";
    record += "]}";
    Latencies l;
    for (auto _ : state) {
        l.Time([&] {
            std::optional<platform::KeyValueStore::Batch> batch;
            if (batched) batch.emplace(*store);
            for (int i = 0; i < 23; ++i) {
                record[record.size() - 3 - static_cast<std::size_t>(i) * 6] ^= 1;  // another cube each time
                store->SetString("DigArea0", record);
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    Report(state, l, "");
}

// Where the worst writes come from: each write is followed, in the same loop, by the control's 10 us of
// computation, and every write over 0.5 ms is put down to what it did or overlapped: folding the overflow file in,
// writing to it (a checkpoint held the gate), a log restart or a checkpoint of the helper thread ending, or nothing
// of the store's (then the scheduler or the disk). Slow controls in the same run measure the machine. Argument 1 paces
// the writes as the game does (6 writes, then 10 ms).
void BM_StoreWriteBesideControl(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    Scratch dir;
    OpenStore open(dir.path() / "kv.db");
    auto& store = open.store;
    const platform::WalCheckpointer& helper = open.backend->checkpointer();
    const bool paced = state.range(0) != 0;
    constexpr double kSlowUs = 500;
    Latencies writes, controls;
    int slow = 0, slowAtRestart = 0, slowAtCheckpoint = 0, slowHeld = 0, slowFolding = 0, slowControls = 0;
    double worstUnexplained = 0;
    volatile uint64_t sink = 0;
    int value = 0;
    for (auto _ : state) {
        ++value;
        const int64_t restarts = helper.restartsDone(), checkpoints = helper.checkpointsDone();
        const bool wasHolding = open.backend->holding();
        writes.Time([&] { store->SetInt("Currency", value); });
        if (writes.us.back() > kSlowUs) {
            ++slow;
            if (wasHolding && !open.backend->holding())
                ++slowFolding;
            else if (open.backend->holding())
                ++slowHeld;
            else if (helper.restartsDone() != restarts)
                ++slowAtRestart;
            else if (helper.checkpointsDone() != checkpoints)
                ++slowAtCheckpoint;
            else
                worstUnexplained = std::max(worstUnexplained, writes.us.back());
        }
        controls.Time([&] {
            const auto until = Clock::now() + std::chrono::microseconds(10);
            uint64_t x = 0;
            while (Clock::now() < until) x += 1;
            sink = sink + x;
        });
        if (controls.us.back() > kSlowUs) ++slowControls;
        if (paced && value % 6 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Report(state, writes, "write_");
    Report(state, controls, "control_");
    state.counters["slow_writes"] = slow;
    state.counters["slow_at_restart"] = slowAtRestart;
    state.counters["slow_at_checkpoint"] = slowAtCheckpoint;
    state.counters["slow_held"] = slowHeld;
    state.counters["slow_folding"] = slowFolding;
    state.counters["slow_unexplained_max_us"] = worstUnexplained;
    state.counters["slow_controls"] = slowControls;
    open.ReportLog(state);
}

void BM_StoreCachedReadInt(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    Scratch dir;
    auto store = platform::KeyValueStore::OpenSqlite(dir.path() / "kv.db");
    for (int i = 0; i < 500; ++i) store->SetInt("levelKey" + std::to_string(i), i);
    store->SetInt("Currency", 1234);
    int sum = 0;
    for (auto _ : state) {
        sum += store->GetInt("Currency", 1000);
        benchmark::DoNotOptimize(sum);
    }
}

void BM_StoreCachedReadShortText(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    Scratch dir;
    auto store = platform::KeyValueStore::OpenSqlite(dir.path() / "kv.db");
    store->SetString("QXSDK_ad_source", "organic");
    for (auto _ : state) benchmark::DoNotOptimize(store->GetString("QXSDK_ad_source"));
}

}  // namespace

// Fixed, large counts: the worst write is only meaningful over many checkpoints (one per ~1000 log frames).
BENCHMARK(BM_StoreWrite)->Iterations(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareSqliteUpsert)->Iterations(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreVsBareInterleaved)->Iterations(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreVsBarePaced)->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreWriteMixed)->Iterations(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NoiseFloor)->Iterations(30000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreLayerRecords)->Arg(0)->Arg(1)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreWriteBesideControl)->Arg(0)->Arg(1)->Iterations(6000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreCachedReadInt);
BENCHMARK(BM_StoreCachedReadShortText);

BENCHMARK_MAIN();
