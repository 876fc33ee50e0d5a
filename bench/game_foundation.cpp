// Benchmarks of the game foundation: loading the world, an idle frame of it, and recording one dug cube against a
// bare SQLite write of the same text.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/digging/DigArea.h"
#include "game/digging/DigableCube.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/JSONDataHelper.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"
#include "platform/storage/SqliteKeyValueBackend.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for the store files, removed at the end.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("dunmere_bench_" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// An engine context with the shipped content, ready to load "GameScene".
struct World {
    platform::EngineContext ctx;
    World() {
        platform::Debug::SetPrintToStderr(false);
        ctx.Set<platform::ContentDatabase>(std::make_unique<platform::ContentDatabase>()).Load(DUNMERE_CONTENT_DIR);
    }
    // Loads the scene and runs frames until the world's surface has been baked (the frame after start).
    void LoadToFirstBake() {
        ctx.scene().LoadNow("GameScene");
        for (int frame = 0; frame < 5; ++frame) {
            ctx.RunFrame();
            auto* manager = dunmere::GamePlayManager::Instance();
            if (manager && manager->surface && manager->surface->hasData()) return;
        }
    }
};

int CountCubes(platform::EngineContext& ctx) {
    int cubes = 0;
    for (auto& go : ctx.scene().objects()) cubes += go->GetComponent<dunmere::DigableCube>() != nullptr;
    return cubes;
}

void BM_LoadGameSceneToFirstBake(benchmark::State& state) {
    int cubes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<World>();
        state.ResumeTiming();
        world->LoadToFirstBake();
        state.PauseTiming();
        cubes = CountCubes(world->ctx);
        world.reset();
        state.ResumeTiming();
    }
    state.counters["cubes"] = cubes;
}
BENCHMARK(BM_LoadGameSceneToFirstBake)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

void BM_IdleFrameOfLoadedWorld(benchmark::State& state) {
    World world;
    world.LoadToFirstBake();
    world.ctx.RunFrames(30);  // pop-in tweens and start-up routines are over
    for (auto _ : state) world.ctx.RunFrame();
    state.counters["objects"] = static_cast<double>(world.ctx.scene().ObjectCount());
}
BENCHMARK(BM_IdleFrameOfLoadedWorld)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// The text a half-dug layer stores, and a site to dig in a world whose store is a SQLite file.
struct DigFixture {
    TempDir dir;
    World world;
    dunmere::DigArea* area = nullptr;
    DigFixture() {
        world.ctx.Set<platform::KeyValueStore>(platform::KeyValueStore::OpenSqlite(dir.path / "prefs.db"));
        world.LoadToFirstBake();
        for (auto& go : world.ctx.scene().objects())
            if (auto* a = go->GetComponent<dunmere::DigArea>()) {
                area = a;
                break;
            }
    }
};

// Recording one dug cube: the record update, its JSON text and the store write (what CubeDigged does after the
// cube itself is hidden). The cube's entry is cleared again each time (one store of a bool) so the text stays the
// size of a layer in progress and the layer never finishes.
void BM_RecordDugCube(benchmark::State& state) {
    DigFixture f;
    auto& cubes = f.area->DigLevels[0].Cubes;
    auto& dug = f.area->currentData.DiggedCubeIndexes;
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t slot = i++ % 200;
        f.area->CubeDigged(*cubes[slot]);
        dug[slot] = false;
    }
}
BENCHMARK(BM_RecordDugCube)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

// A SQLite file of the store's schema, written through the store's upsert with nothing in between.
struct BareWriter {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    BareWriter(const fs::path& file, bool autoCheckpoint) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
        if (!autoCheckpoint) sqlite3_wal_autocheckpoint(db, 0);
        sqlite3_exec(db, platform::SqliteKeyValueBackend::kSchema, nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, platform::SqliteKeyValueBackend::kUpsert, -1, &upsert, nullptr);
    }
    ~BareWriter() {
        sqlite3_finalize(upsert);
        sqlite3_close(db);
    }
    void Write(const std::string& text) {
        sqlite3_bind_text(upsert, 1, "DigArea0", -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(upsert, 2, 2);
        sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    }
};

// Texts of one dug cube at different places of a layer, as the dig loop writes them.
std::vector<std::string> DugTexts() {
    std::vector<std::string> texts;
    for (std::size_t slot = 0; slot < 200; ++slot) {
        dunmere::DigData data{0, std::vector<bool>(256, false)};
        data.DiggedCubeIndexes[slot] = true;
        texts.push_back(dunmere::RecordText(data));
    }
    return texts;
}

// The same record text written straight into a SQLite table of the store's schema with the store's settings (WAL,
// synchronous NORMAL) through the store's prepared upsert. Argument 0: no checkpoints at all (the store runs them
// on a thread of its own, so this is the strict baseline); 1: SQLite's automatic checkpoints on the writer.
void BM_BareSqliteWrite(benchmark::State& state) {
    TempDir dir;
    BareWriter bare(dir.path / "bare.db", state.range(0) != 0);
    const std::vector<std::string> texts = DugTexts();
    std::size_t i = 0;
    for (auto _ : state) bare.Write(texts[i++ % 200]);
}
BENCHMARK(BM_BareSqliteWrite)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Both in one loop, one after the other, so that the load of the machine weighs on them alike; the counter
// "ratio" is the dug-cube time over the bare write time (strict baseline: no checkpoints on the bare writer).
void BM_RecordOverBareRatio(benchmark::State& state) {
    DigFixture f;
    BareWriter bare(f.dir.path / "bare.db", false);
    const std::vector<std::string> texts = DugTexts();
    auto& cubes = f.area->DigLevels[0].Cubes;
    auto& dug = f.area->currentData.DiggedCubeIndexes;
    using Clock = std::chrono::steady_clock;
    Clock::duration recordTime{}, bareTime{};
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t slot = i++ % 200;
        const auto t0 = Clock::now();
        f.area->CubeDigged(*cubes[slot]);
        dug[slot] = false;
        const auto t1 = Clock::now();
        bare.Write(texts[slot]);
        const auto t2 = Clock::now();
        recordTime += t1 - t0;
        bareTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["record_us"] = std::chrono::duration<double, std::micro>(recordTime).count() / n;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / n;
    state.counters["ratio"] = static_cast<double>(recordTime.count()) / static_cast<double>(bareTime.count());
}
BENCHMARK(BM_RecordOverBareRatio)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
