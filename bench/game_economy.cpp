// Benchmark of the dynamite blast in the shipped scene, with the SQLite store the game writes to: the frame of
// one blast at the largest range the tests use (90 cubes: explosion effects, each cube dug by the player's tool
// with its progress record stored, and a finished layer's surface baked when the blast ends one).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/digging/DigArea.h"
#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/foundation/UpgradeManager.h"
#include "game/npc/HelperManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/PlayerPrefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kSite = 0;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() / ("dunmere_bench_economy_" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

struct BlastWorld {
    TempDir dir;
    platform::EngineContext ctx;
    int store = 0;

    BlastWorld() {
        platform::Debug::SetPrintToStderr(false);
        ctx.Set<platform::ContentDatabase>(std::make_unique<platform::ContentDatabase>()).Load(DUNMERE_CONTENT_DIR);
    }

    // A fresh store and scene with the first site entered and the dynamite range at 90 cubes.
    void Start() {
        ctx.Set<platform::KeyValueStore>(
            platform::KeyValueStore::OpenSqlite(dir.path / ("prefs" + std::to_string(store++) + ".db")));
        platform::PlayerPrefs::SetInt("unlockBuildingKey" + std::to_string(kSite), 1);
        platform::PlayerPrefs::SetInt("levelKeyDynamite Range", 30);
        platform::PlayerPrefs::SetString("isTutoCompletionKey",
                                         "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[true,true,true,true,true]}");
        ctx.scene().LoadNow("GameScene");
        ctx.RunFrames(3);
        dunmere::DigAreaManager::Instance()->CurrentDigAreaControl = Entry();
        dunmere::PlayerManager::Instance()->TeleportPlayerToDigArea(true);
        ctx.RunFrames(2);
    }

    dunmere::DigAreaControl* Entry() const {
        for (const auto& info : dunmere::DigAreaManager::Instance()->DigAreaInfoList)
            if (info && info->Index() == kSite)
                return info->GetComponentInParent<dunmere::HolderAreaControl>()
                    ->GetComponentInChildren<dunmere::DigAreaControl>(true);
        return nullptr;
    }
};

// One blast and the rest of its frame per iteration; a finished site is replaced by a fresh one, untimed.
void BM_DynamiteBlastFrame(benchmark::State& state) {
    BlastWorld world;
    world.Start();
    std::vector<double> frames;
    for (auto _ : state) {
        if (world.Entry()->DigArea->IsFinished()) {
            world.Start();
            state.SetIterationTime(0);
            continue;
        }
        const auto begin = Clock::now();
        dunmere::HelperManager::Instance()->ThrowDynamitToArea();
        world.ctx.RunFrame();
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(seconds);
        frames.push_back(seconds * 1000);
    }
    state.counters["range"] =
        dunmere::UpgradeManager::Instance()->GetValue(dunmere::UpgradeContentType::TNTExplosionRange);
    state.counters["blast_median_ms"] = Percentile(frames, 0.5);
    state.counters["blast_p95_ms"] = Percentile(frames, 0.95);
    state.counters["blast_max_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
}
BENCHMARK(BM_DynamiteBlastFrame)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
