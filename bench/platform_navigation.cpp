// Navigation costs: baking one dig layer (16 x 16 unit cubes), baking a world ground of three 150 x 150 maps
// joined by bridges with a few dozen obstacles, and one frame of 40 agents walking to destinations. Reports the
// mean (benchmark time) and the median of single runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/math/Random.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavBuilder.h"
#include "platform/navigation/NavData.h"
#include "platform/navigation/NavSurface.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

// Sorts the caller's vector in place, so the samples lose their run order. With an even count it
// takes the upper of the two middle values: four samples give index 2, the third smallest. An
// empty vector gives 0.
double Median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Builds the cubes as children of one level object and puts the surface on that parent. It creates
// objects through the engine, so an EngineContext must already exist and must outlive the returned
// reference.
NavSurface& DigLayer() {
    GameObject& level = GameObject::Create("Level: 2");
    level.transform().SetPosition({0, -1.5f, 0});
    for (int x = 0; x < 16; ++x)
        for (int z = 0; z < 16; ++z) {
            GameObject& cube = GameObject::Create("Cube", &level.transform());
            cube.SetTag("Digable");
            // Subtracting 7.5 centres the grid on the level: indices 0 to 15 become -7.5 to 7.5,
            // so neighbouring unit cubes touch and the layer spans -8 to 8.
            cube.transform().SetLocalPosition({x - 7.5f, 0, z - 7.5f});
            cube.AddComponent<BoxCollider>();
        }
    return level.AddComponent<NavSurface>();
}

// The layer is built once and baked again in each iteration, so creating the cubes is not timed
// and the counters describe the last bake.
void BM_BakeDigLayer(benchmark::State& state) {
    Debug::SetPrintToStderr(false);
    EngineContext ctx;
    NavSurface& surface = DigLayer();
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        surface.BuildNavMesh();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    NavHit hit;
    state.counters["median_ms"] = Median(ms);
    state.counters["polys"] = surface.hasData() ? surface.navMeshData()->polygonCount() : 0;
    // The level sits at y -1.5 and a unit cube adds half its height, so the walkable top is at
    // -1.0, and the check allows 0.05 either way. The query point at y 0 is one unit above that,
    // within the search distance of 2. The hit is read only when the sample succeeds.
    state.counters["samples_ok"] = Navigation::SamplePosition({3, 0, 3}, 2, Navigation::AllAreas, hit) &&
                                   hit.position.y > -1.05f && hit.position.y < -0.95f;
}
BENCHMARK(BM_BakeDigLayer)->Unit(benchmark::kMillisecond);

// Three maps side by side along x, joined by bridges, each with a town, trees and rocks.
NavSurface& WorldGround() {
    GameObject& world = GameObject::Create("World");
    auto block = [&](Vector3 at, Vector3 size, float yaw = 0) {
        GameObject& b = GameObject::Create("Block", &world.transform());
        b.transform().SetPosition(at);
        b.transform().SetRotation(Quaternion::Euler(0, yaw, 0));
        b.AddComponent<BoxCollider>().size = size;
    };
    // The fixed seed gives every call the same trees and rocks, so the benchmarks that use this
    // ground work on identical geometry.
    RandomGenerator rng(7);
    for (int m = 0; m < 3; ++m) {
        float cx = float(m) * 170.0f;
        // A block is placed by its centre, so a height of 1 at y -0.5 puts the walking surface at
        // y 0.
        block({cx, -0.5f, 0}, {150, 1, 150});               // the map's ground
        // Maps are 170 apart and 150 wide, which leaves a gap of 20. For the first map that gap
        // runs from x 75 to 95, and the bridge centred at 85 fills it exactly.
        if (m < 2) block({cx + 85, -0.5f, 0}, {20, 1, 6});  // the bridge to the next map
        for (int i = 0; i < 4; ++i) block({cx - 40 + 25 * float(i), 2, 30}, {8, 4, 8}, 15.0f * float(i));  // town
        for (int i = 0; i < 6; ++i) {                                                                      // trees
            GameObject& tree = GameObject::Create("Tree", &world.transform());
            // Trees stay at z -10 or below, while the rocks and the town lie on the positive side,
            // so the lane along z 0 that leads over the bridges stays open.
            tree.transform().SetPosition({cx + rng.Range(-60.0f, 60.0f), 1.5f, rng.Range(-60.0f, -10.0f)});
            tree.AddComponent<CapsuleCollider>().height = 3;
        }
        for (int i = 0; i < 3; ++i) {  // rocks
            GameObject& rock = GameObject::Create("Rock", &world.transform());
            rock.transform().SetPosition({cx + rng.Range(-60.0f, 60.0f), 0.2f, rng.Range(10.0f, 60.0f)});
            rock.AddComponent<SphereCollider>().radius = 1.2f;
        }
    }
    auto& surface = world.AddComponent<NavSurface>();
    surface.defaultArea = Navigation::GetAreaFromName("Map");
    return surface;
}

void BM_BakeWorldGround(benchmark::State& state) {
    Debug::SetPrintToStderr(false);
    EngineContext ctx;
    NavSurface& surface = WorldGround();
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        surface.BuildNavMesh();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    state.counters["median_ms"] = Median(ms);
    state.counters["tiles"] = surface.hasData() ? surface.navMeshData()->tileCount() : 0;
    state.counters["polys"] = surface.hasData() ? surface.navMeshData()->polygonCount() : 0;
    // The baked ground must still carry an agent from the first map over both bridges to the last.
    GameObject& go = GameObject::Create("Walker");
    go.transform().SetPosition({-50, 0, 0});
    auto& agent = go.AddComponent<NavAgent>();
    // The straight line along z 0 from x -50 to 390 is 440 long, and the bounds leave room for
    // small detours. A path that stopped at the far edge of the second map, x 245, would measure
    // only about 295 and fail the check.
    bool planned = agent.SetDestination({390, 0, 0});
    state.counters["cross_map_path"] = planned && agent.remainingDistance() > 439 && agent.remainingDistance() < 460;
}
BENCHMARK(BM_BakeWorldGround)->Unit(benchmark::kMillisecond);

// The same bake on one thread: the whole work, for comparison with the parallel bake on a busy machine.
void BM_BakeWorldGround_OneThread(benchmark::State& state) {
    Debug::SetPrintToStderr(false);
    EngineContext ctx;
    NavSurface& surface = WorldGround();
    std::vector<Collider*> colliders;
    surface.gameObject().GetComponentsInChildren<Collider>(colliders);
    std::vector<NavBuildSource> sources;
    // Shapes are gathered once before the loop, so the timing covers only the build itself.
    for (Collider* c : colliders) sources.push_back({c->WorldShape(), surface.defaultArea});
    NavBuildSettings settings = surface.BuildSettings();
    settings.maxThreads = 1;
    std::vector<double> ms;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto data = NavBuilder::Build(settings, sources, nullptr);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        // Keeps the optimiser from dropping the unused result. The data is freed at the end of the
        // iteration, after the median's sample was taken but within the benchmark's own time.
        benchmark::DoNotOptimize(data.get());
    }
    state.counters["median_ms"] = Median(ms);
}
BENCHMARK(BM_BakeWorldGround_OneThread)->Unit(benchmark::kMillisecond);

void BM_Update40DestinationAgents(benchmark::State& state) {
    Debug::SetPrintToStderr(false);
    EngineContext ctx;
    NavSurface& surface = WorldGround();
    surface.BuildNavMesh();
    Navigation::SetAvoidancePredictionTime(0.5f);
    RandomGenerator rng(3);
    // Points stay within 70 of the origin, inside the first map's half width of 75, so no
    // destination requires crossing a bridge.
    auto somewhere = [&] { return Vector3{rng.Range(-70.0f, 70.0f), 0, rng.Range(-70.0f, 70.0f)}; };
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 40; ++i) {
        GameObject& go = GameObject::Create("Tourist");
        go.transform().SetPosition(somewhere());
        auto& agent = go.AddComponent<NavAgent>();
        agent.angularSpeed = 400;
        agent.SetDestination(somewhere());
        agents.push_back(&agent);
    }
    NavigationWorld& world = ctx.Get<NavigationWorld>();
    std::vector<double> us;
    long replans = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // A fixed step advances the agents equally in each iteration, however long the update
        // really took.
        world.UpdateAgents(1.0f / 60.0f);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        for (NavAgent* a : agents)  // arrivals walk on to a new point (outside the measured update)
            if (!a->hasPath()) {
                // An agent still without a path after this call gets another random point in the
                // next iteration, so the counter holds attempts, not only arrivals.
                a->SetDestination(somewhere());
                ++replans;
            }
    }
    state.counters["median_us"] = Median(us);
    state.counters["replans"] = double(replans);
}
BENCHMARK(BM_Update40DestinationAgents)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
