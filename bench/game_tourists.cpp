// Costs that grow with the world in the shipped scene: the idle frame against 105 to 840 walking tourists (every site
// finished, coins off), and the frame cost of 1,000 tourist coins spinning on the ground.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench/support/SiteBench.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/foundation/ContentBounds.h"
#include "game/foundation/SpawnManager.h"
#include "game/npc/Tourist.h"
#include "game/npc/TouristCoin.h"
#include "game/npc/TouristManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavigationWorld.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kSites = 15;

// The shipped scene on a fresh store with every site finished, and `tourists` tourists wandering from the sites that
// stand raised (those of the maps still behind a bridge do not). The sites' own spawns send out none; the world then
// sends them out in the game's batches, spread evenly over those sites (a site sends out at most
// ContentBounds::MaxTouristsPerCall a batch, so the larger crowds take several batches a site).
struct TouristWorld {
    bench::TempDir dir{"tourists"};
    platform::EngineContext ctx;

    explicit TouristWorld(int tourists, bool coins = false) {
        platform::Debug::SetPrintToStderr(false);
        ctx.Set<platform::ContentDatabase>(std::make_unique<platform::ContentDatabase>()).Load(DUNMERE_CONTENT_DIR);
        ctx.Set<platform::KeyValueStore>(platform::KeyValueStore::OpenSqlite(dir.path / "prefs.db"));
        for (int i = 0; i < kSites; ++i) {
            platform::Prefs::SetInt("unlockBuildingKey" + std::to_string(i), 1);
            platform::Prefs::SetInt("digAreaCompletedKey" + std::to_string(i), 1);
        }
        platform::Prefs::SetString("isTutoCompletionKey",
                                   "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[true,true,true,true,true]}");
        ctx.scene().LoadNow("GameScene");
        auto* manager = dunmere::TouristManager::Instance();
        manager->totalTouristAmount = 0;
        if (!coins) dunmere::SpawnManager::Instance()->TouristCoinTemplate.reset();
        ctx.RunFrames(300);  // every site raised, its mesh baked
        std::vector<dunmere::DigAreaInfo*> raised;
        for (const auto& site : dunmere::DigAreaManager::Instance()->DigAreaInfoList)
            if (site && site->IsDigAreaCompleted() && site->gameObject().activeInHierarchy())
                raised.push_back(site.get());
        const int sites = static_cast<int>(raised.size());
        for (int i = 0; i < sites; ++i)
            for (int share = tourists / sites + (i < tourists % sites ? 1 : 0); share > 0;) {
                const int batch = std::min(share, dunmere::ContentBounds::MaxTouristsPerCall);
                manager->totalTouristAmount = batch;
                manager->digarAreaTouristAmount = batch;  // all of them wander: none stands at a viewing spot
                manager->SpawnTourist(*raised[static_cast<std::size_t>(i)]);
                share -= batch;
            }
        ctx.RunFrames(300);  // every tourist under way
    }

    // Tourists on a mesh, standing or walking.
    int Tourists() {
        int n = 0;
        for (platform::NavAgent* a : ctx.Get<platform::NavigationWorld>().agents())
            n += a->isOnSurface() && a->GetComponent<dunmere::Tourist>() != nullptr;
        return n;
    }

    int Walking() {
        int n = 0;
        for (platform::NavAgent* a : ctx.Get<platform::NavigationWorld>().agents())
            if (a->hasPath() && !a->isStopped()) ++n;
        return n;
    }
};

// The measured frame alone, apart from the set-up's frames, for an instruction-counting profiler
// (valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'): this machine's timings vary too much from run to
// run to compare small changes by time alone.
[[gnu::noinline]] void MeasuredFrame(platform::EngineContext& ctx) { ctx.RunFrame(); }

void BM_IdleFrameWithTourists(benchmark::State& state) {
    TouristWorld world(static_cast<int>(state.range(0)));
    std::vector<double> us;
    for (auto _ : state) {
        const auto begin = Clock::now();
        MeasuredFrame(world.ctx);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - begin).count());
    }
    state.counters["tourists"] = world.Tourists();
    state.counters["walking"] = world.Walking();
    state.counters["median_us"] = bench::Percentile(us, 0.5);
    // On a shared machine the quick end of the spread tells two builds apart where the median drifts with the load.
    state.counters["p10_us"] = bench::Percentile(us, 0.1);
}
BENCHMARK(BM_IdleFrameWithTourists)->Arg(105)->Arg(210)->Arg(420)->Arg(840)->Unit(benchmark::kMicrosecond);

// 1,000 coins dropped on the ground, spinning as a tourist's coin does, beside 105 tourists: the frame with them
// against the same frame without them.
void BM_FrameWith1000CoinsOnTheGround(benchmark::State& state) {
    TouristWorld world(105);
    auto frame = [&] {
        const auto begin = Clock::now();
        world.ctx.RunFrame();
        return std::chrono::duration<double, std::micro>(Clock::now() - begin).count();
    };
    std::vector<double> without, with;
    for (int i = 0; i < 300; ++i) without.push_back(frame());
    const platform::Prefab* coinPrefab = nullptr;
    if (auto* db = world.ctx.Find<platform::ContentDatabase>()) coinPrefab = db->FindPrefab("TouristCoin");
    std::vector<platform::Ref<platform::GameObject>> coins;
    for (int i = 0; i < 1000; ++i) {
        platform::GameObject& coin = platform::Instantiate(*coinPrefab, nullptr);
        // Far from the player, so no pick-up trigger collects them.
        coin.transform().SetPosition({float(i % 40) * 1.5f + 300, 0.5f, float(i / 40) * 1.5f + 300});
        coin.GetComponent<dunmere::TouristCoin>()->timer = 1e9f;
        coin.GetComponent<dunmere::TouristCoin>()->StartRotate();
        coins.emplace_back(&coin);
    }
    world.ctx.RunFrames(5);
    for (auto _ : state) with.push_back(frame());
    int alive = 0;
    for (auto& c : coins) alive += c && c->activeInHierarchy();
    state.counters["coins"] = alive;
    state.counters["without_us"] = bench::Percentile(without, 0.5);
    state.counters["with_us"] = bench::Percentile(with, 0.5);
    state.counters["coins_cost_us"] = bench::Percentile(with, 0.5) - bench::Percentile(without, 0.5);
}
BENCHMARK(BM_FrameWith1000CoinsOnTheGround)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
