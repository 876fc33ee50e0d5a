// Benchmarks of the artifacts in the shipped scene: burying a default site's nine artifacts (done for every open
// site one frame after the start), and the frames of a map scatter, in which an artifact is made and placed on
// the "Map" ground every 0.1 s, against the frames between them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "game/artifacts/ArtifactManager.h"
#include "game/artifacts/CollectableArtifact.h"
#include "game/artifacts/MapArtifactControl.h"
#include "game/digging/DigArea.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/foundation/GamePlayManager.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/storage/Prefs.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The shipped scene (in-memory store) with the first site open and started.
struct ArtifactScene {
    platform::EngineContext ctx;

    ArtifactScene() {
        platform::Debug::SetPrintToStderr(false);
        ctx.Set<platform::ContentDatabase>(std::make_unique<platform::ContentDatabase>()).Load(DUNMERE_CONTENT_DIR);
        platform::Prefs::SetInt("unlockBuildingKey0", 1);
        platform::Prefs::SetString("isTutoCompletionKey",
                                   "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[true,true,true,true,true]}");
        ctx.scene().LoadNow("GameScene");
        ctx.RunFrames(3);
    }
    static dunmere::DigAreaInfo& Site() {
        for (const auto& info : dunmere::DigAreaManager::Instance()->DigAreaInfoList)
            if (info && info->Index() == 0) return *info;
        std::abort();
    }
    static dunmere::MapArtifactControl& Map0() {
        return *dunmere::GamePlayManager::Instance()->GetMap(0)->GetComponent<dunmere::MapArtifactControl>();
    }
    // Removes the site's buried artifacts (destroyed at the end of the frame run).
    void ClearSite() {
        for (const auto& a : Site().DigAreaArtifactList)
            if (a) platform::Destroy(&a->gameObject());
        Site().DigAreaArtifactList.clear();
        ctx.RunFrame();
    }
};

// One call burying a default site (4 layers of 256 cubes): nine instantiations, placements and overlap queries.
void BM_BuryDefaultSite(benchmark::State& state) {
    ArtifactScene scene;
    scene.ClearSite();
    dunmere::DigArea& area = *ArtifactScene::Site().digArea();
    for (auto _ : state) {
        const auto begin = Clock::now();
        dunmere::ArtifactManager::Instance()->SpawnArtifactInToDigArea(area, 0);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        scene.ClearSite();
    }
    state.counters["artifacts"] = static_cast<double>(9);
}
BENCHMARK(BM_BuryDefaultSite)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Whole frames while map 0 scatters its ten artifacts: those that place one, and those in between (the ones
// already placed spinning and growing).
void BM_MapScatterFrames(benchmark::State& state) {
    ArtifactScene scene;
    dunmere::MapArtifactControl& control = ArtifactScene::Map0();
    std::vector<double> placing, between;
    for (auto _ : state) {
        for (const auto& a : control.SpawnedArtifactList)
            if (a) platform::Destroy(&a->gameObject());
        control.SpawnedArtifactList.clear();
        scene.ctx.RunFrame();
        double total = 0;
        auto begin = Clock::now();
        control.SpawnArtifact();
        std::size_t placed = control.SpawnedArtifactList.size();
        placing.push_back(std::chrono::duration<double>(Clock::now() - begin).count() * 1000);
        total += placing.back();
        while (control.isScattering()) {
            begin = Clock::now();
            scene.ctx.RunFrame();
            const double ms = std::chrono::duration<double>(Clock::now() - begin).count() * 1000;
            total += ms;
            (control.SpawnedArtifactList.size() != placed ? placing : between).push_back(ms);
            placed = control.SpawnedArtifactList.size();
        }
        state.SetIterationTime(total / 1000);
    }
    state.counters["placing_frame_median_ms"] = Median(placing);
    state.counters["between_frame_median_ms"] = Median(between);
}
BENCHMARK(BM_MapScatterFrames)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
