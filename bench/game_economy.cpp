// Benchmark of the dynamite blast in the shipped scene, with the SQLite store the game writes to: the frame of
// one blast at the largest range the tests use (90 cubes: explosion effects, each cube dug by the player's tool
// with its progress record stored, and a finished layer's surface baked when the blast ends one).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/support/SiteBench.h"
#include "game/digging/DigArea.h"
#include "game/foundation/UpgradeManager.h"
#include "game/npc/HelperManager.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Percentile;

// The first site entered with the dynamite range at 90 cubes.
struct BlastWorld : bench::SiteWorld {
    BlastWorld() : SiteWorld("economy") {}
    void Start() { SiteWorld::Start({{"levelKeyDynamite Range", 30}}); }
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
