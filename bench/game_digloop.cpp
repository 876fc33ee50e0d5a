// Benchmarks of the dig loop in the shipped scene, with the SQLite store the game writes to: a frame while the
// character walks through a layer digging it (trigger contacts, digging, a store write per cube), and the frame
// that finishes a layer (the remaining cubes removed, the next layer's record stored, its surface baked).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/SiteBench.h"
#include "game/digging/DigArea.h"
#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/digging/DigableCube.h"
#include "game/npc/HelperManager.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerDigger.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/input/DirectInputDriver.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"

namespace {

using Clock = std::chrono::steady_clock;

using bench::Percentile;

// The shipped scene with the first site open, the player teleported into it and a stick driver.
struct DigWorld : bench::SiteWorld {
    std::shared_ptr<platform::DirectInputDriver> driver = std::make_shared<platform::DirectInputDriver>();

    DigWorld() : SiteWorld("digloop") { platform::Input::SetDriver(driver); }

    // A fresh store and scene with `helpers` hired, the site entered (its layers shown, its surface baked).
    void Start(int helpers = 0) {
        // Hired helpers come back a quarter second after the start; the player enters once they are there.
        SiteWorld::Start({{"levelKeyWalking Speed", 15}, {"HelperAmountKey", helpers}}, helpers > 0 ? 20 : 3);
    }
    dunmere::DigArea& Area() const { return *Entry()->DigArea; }
    dunmere::PlayerMovement& Player() const { return *dunmere::PlayerManager::Instance()->PlayerMovement; }
    // Dust puffs so far: eight per cube dug by walking into it.
    int64_t Dust() const { return Player().GetComponentInChildren<dunmere::PlayerDigger>()->particle->totalEmitted(); }

    // The stick of this frame: lanes across the pit, two units apart, walked end to end.
    platform::Vector2 NextStick() {
        const platform::Vector3 centre = Area().transform().position();
        const platform::Vector3 p = Player().transform().position() - centre;
        const int lane = waypoint_ / 2;
        const bool west = (waypoint_ % 2 == 0) == (lane % 2 == 0);
        const platform::Vector3 target{west ? -7.3f : 7.3f, 0, -7.0f + 2.0f * static_cast<float>(lane % 8)};
        platform::Vector3 to = target - p;
        to.y = 0;
        if (to.magnitude() < 0.3f) ++waypoint_;
        const float yaw = dunmere::CameraController::Instance()->transform().eulerAngles().y * 0.01745329f;
        const platform::Vector2 d{to.x * std::cos(yaw) - to.z * std::sin(yaw),
                                  to.x * std::sin(yaw) + to.z * std::cos(yaw)};
        return d.normalized();
    }

    int waypoint_ = 0;  // two per lane: its two ends
};

// Frames of walking through the site's layers, lane by lane: each iteration is one frame (a finished site is
// replaced by a fresh one, untimed). Frames that dig a cube and frames that finish a layer are reported apart.
void BM_DigWalkFrame(benchmark::State& state) {
    DigWorld world;
    world.Start();
    std::vector<double> walking, digging, finishing;
    for (auto _ : state) {
        dunmere::DigArea& area = world.Area();
        if (area.IsFinished() || world.Player().isMovementDisable) {
            world.Start();
            state.SetIterationTime(0);
            continue;
        }
        world.driver->stick = world.NextStick();
        const int layer = area.currentLevelIndex;
        const int64_t dust = world.Dust();
        const auto begin = Clock::now();
        world.ctx.RunFrame();
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(seconds);
        if (area.currentLevelIndex != layer) {
            finishing.push_back(seconds * 1000);
        } else {
            walking.push_back(seconds * 1000);
            if (world.Dust() != dust) digging.push_back(seconds * 1000);
        }
    }
    // Frames in which at least one cube was dug by walking into it.
    state.counters["dig_median_ms"] = Percentile(digging, 0.5);
    state.counters["dig_p95_ms"] = Percentile(digging, 0.95);
    state.counters["walk_median_ms"] = Percentile(walking, 0.5);
    state.counters["walk_p95_ms"] = Percentile(walking, 0.95);
    state.counters["walk_max_ms"] = walking.empty() ? 0 : *std::max_element(walking.begin(), walking.end());
    double sum = 0;
    for (double ms : walking) sum += ms;
    state.counters["walk_mean_ms"] = walking.empty() ? 0 : sum / static_cast<double>(walking.size());
    state.counters["finish_median_ms"] = Percentile(finishing, 0.5);
    state.counters["finish_max_ms"] = finishing.empty() ? 0 : *std::max_element(finishing.begin(), finishing.end());
    state.counters["layers_finished"] = static_cast<double>(finishing.size());
}
BENCHMARK(BM_DigWalkFrame)->Iterations(20000)->UseManualTime()->Unit(benchmark::kMillisecond);

// The frame that finishes a layer, on its own: the layer is dug down to 24 of its 256 cubes beforehand, then the
// frame in which the next one is dug (the remaining 23 removed, 23 records stored, the next surface baked).
void BM_LayerFinishFrame(benchmark::State& state) {
    DigWorld world;
    world.Start();
    dunmere::PlayerDigger* digger = world.Player().GetComponentInChildren<dunmere::PlayerDigger>();
    // The tool's trigger is off: the benchmark digs the cubes itself, at a known moment.
    digger->GetComponent<platform::Collider>()->SetEnabled(false);
    std::vector<double> frames, siteFrames;
    for (auto _ : state) {
        if (world.Area().currentLevelIndex >= world.Area().LevelCount()) {
            world.Start();
            digger = world.Player().GetComponentInChildren<dunmere::PlayerDigger>();
            digger->GetComponent<platform::Collider>()->SetEnabled(false);
        }
        dunmere::DigArea& area = world.Area();
        auto& cubes = area.DigLevels[static_cast<std::size_t>(area.currentLevelIndex)].Cubes;
        // Down to 24 live cubes (9.4 %): the next one dug finishes the layer.
        int alive = 0;
        for (const auto& cube : cubes) alive += cube->isAlive ? 1 : 0;
        std::size_t next = 0;
        for (; alive > 24; ++next)
            if (cubes[next]->isAlive) {
                digger->DigCube(*cubes[next], true);
                --alive;
            }
        while (!cubes[next]->isAlive) ++next;
        world.ctx.RunFrame();
        const bool last = area.currentLevelIndex == area.LevelCount() - 1;
        const auto begin = Clock::now();
        digger->DigCube(*cubes[next], false);
        world.ctx.RunFrame();
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(seconds);
        (last ? siteFrames : frames).push_back(seconds * 1000);
    }
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p90_ms"] = Percentile(frames, 0.9);
    state.counters["max_ms"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
    // The last layer's frame also completes the site (stored, reported, confetti).
    state.counters["site_median_ms"] = Percentile(siteFrames, 0.5);
    state.counters["site_max_ms"] = siteFrames.empty() ? 0 : *std::max_element(siteFrames.begin(), siteFrames.end());
}
BENCHMARK(BM_LayerFinishFrame)->Iterations(80)->UseManualTime()->Unit(benchmark::kMillisecond);

// Frames of walking through the site with state.range(0) helpers following and digging beside the player, the
// same walk with 0 as the baseline. Frames that finish a layer (more often with helpers) and restarts are not
// counted: the comparison is of the frames that walk, dig and store.
void BM_HelperDigFrame(benchmark::State& state) {
    const int helpers = static_cast<int>(state.range(0));
    DigWorld world;
    world.Start(helpers);
    std::vector<double> frames;
    int64_t cubes = 0;  // dug in the counted frames, by everyone
    const auto alive = [&world] {
        int64_t n = 0;
        for (const auto& level : world.Area().DigLevels)
            for (const auto& cube : level.Cubes) n += cube->isAlive ? 1 : 0;
        return n;
    };
    for (auto _ : state) {
        dunmere::DigArea& area = world.Area();
        if (area.IsFinished() || world.Player().isMovementDisable) {
            world.Start(helpers);
            state.SetIterationTime(0);
            continue;
        }
        world.driver->stick = world.NextStick();
        const int layer = area.currentLevelIndex;
        const int64_t before = alive();
        const auto begin = Clock::now();
        world.ctx.RunFrame();
        const double seconds = std::chrono::duration<double>(Clock::now() - begin).count();
        state.SetIterationTime(seconds);
        if (area.currentLevelIndex != layer) continue;
        frames.push_back(seconds * 1000);
        cubes += before - alive();
    }
    double sum = 0;
    for (double ms : frames) sum += ms;
    state.counters["helpers"] = static_cast<double>(dunmere::HelperManager::Instance()->CurrentHelperList.size());
    state.counters["mean_ms"] = frames.empty() ? 0 : sum / static_cast<double>(frames.size());
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p95_ms"] = Percentile(frames, 0.95);
    state.counters["cubes_per_frame"] =
        frames.empty() ? 0 : static_cast<double>(cubes) / static_cast<double>(frames.size());
}
BENCHMARK(BM_HelperDigFrame)->Arg(0)->Arg(4)->Iterations(6000)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
