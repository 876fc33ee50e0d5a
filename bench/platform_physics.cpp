// Physics step cost: 20,000 resting box colliders (a field of dig cubes) and 50 moving trigger colliders walking
// over them, each touching a few cubes. Reports the mean (benchmark time) and the median of single steps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

using namespace platform;

// Two benchmarks build the same field of 20,000 cubes in a fresh EngineContext and time different
// work on it. The first sends 50 trigger walkers across the field, advancing them and then
// stepping the PhysicsWorld in each iteration, after an untimed warm-up. The second leaves the
// cubes alone and sends one box query per iteration, going from cube to cube.
class Counter : public Behaviour {
public:
    long enters = 0;
    void OnTriggerEnter(Collider&) override { ++enters; }
};

double Median(std::vector<double>& v) {
    std::sort(v.begin(), v.end());
    // Sorts the caller's vector in place, so sample order is lost. An even count gives the upper
    // of the two middle values: 1, 2, 3, 4 gives 3.
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void BM_PhysicsStep_20000Static_50Moving(benchmark::State& state) {
    Debug::SetPrintToStderr(false);
    EngineContext ctx;
    constexpr int kX = 200, kZ = 100;  // 20,000 unit cubes
    for (int x = 0; x < kX; ++x)
        for (int z = 0; z < kZ; ++z) {
            GameObject& cube = GameObject::Create("Cube");
            cube.SetTag("Digable");
            cube.transform().SetPosition({x + 0.5f, -0.5f, z + 0.5f});
            cube.AddComponent<BoxCollider>();
        }
    struct Walker {
        Transform* t;
        Vector3 dir;
    };
    std::vector<Walker> walkers;
    Counter* counter = nullptr;
    for (int i = 0; i < 50; ++i) {
        GameObject& go = GameObject::Create("Walker");
        // Two rows of 25: walkers 0 to 24 start at x = 2, 6, ... 98 with z = 20, walkers 25 to 49
        // at the same x with z = 60.
        go.transform().SetPosition({4.0f * float(i % 25) + 2, 0.8f, 40.0f * float(i / 25) + 20});
        go.AddComponent<Rigidbody>().isKinematic = true;
        if (i % 2) {
            go.AddComponent<SphereCollider>().isTrigger = true;
        } else {
            auto& cap = go.AddComponent<CapsuleCollider>();
            cap.isTrigger = true;
            cap.height = 1.6f;
            cap.radius = 0.4f;
        }
        counter = &go.AddComponent<Counter>();
        float a = float(i) * 0.7f;
        walkers.push_back({&go.transform(), {std::cos(a), 0, std::sin(a)}});
    }
    PhysicsWorld& world = ctx.Get<PhysicsWorld>();
    auto walk = [&] {
        for (auto& w : walkers) {
            Vector3 p = w.t->position() + w.dir * (6.0f / 60.0f);  // 6 units per second at 60 frames per second
            // The position past the edge is still stored; only the next move turns back. With
            // dir.x = 1, x goes 198.95, 199.05, then 198.95 again, so the walker is back inside
            // before the next test and does not flip on the spot.
            if (p.x < 1 || p.x > kX - 1) w.dir.x = -w.dir.x;
            if (p.z < 1 || p.z > kZ - 1) w.dir.z = -w.dir.z;
            w.t->SetPosition(p);
        }
    };
    for (int i = 0; i < 120; ++i) {  // warm-up: buffers reach their steady size
        walk();
        world.Step();
    }
    std::vector<double> samples;
    // Room for 1,048,576 samples up front, so that up to that count no reallocation adds to the
    // benchmark's mean. The push falls outside t0 to t1 and never touches the median.
    samples.reserve(1 << 20);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        walk();
        world.Step();
        auto t1 = std::chrono::steady_clock::now();
        samples.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    state.counters["median_us"] = Median(samples);
    state.counters["static"] = double(world.StaticCount());
    state.counters["moving"] = double(world.MovingCount());
    state.counters["contacts"] = double(world.ContactCount());
    benchmark::DoNotOptimize(counter->enters);
}
BENCHMARK(BM_PhysicsStep_20000Static_50Moving)->Unit(benchmark::kMicrosecond);

// The dig grid's artifact check: one overlap query per cube among resting cubes.
void BM_OverlapBox_AmongCubes(benchmark::State& state) {
    Debug::SetPrintToStderr(false);
    EngineContext ctx;
    for (int x = 0; x < 200; ++x)
        for (int z = 0; z < 100; ++z) {
            GameObject& cube = GameObject::Create("Cube");
            cube.transform().SetPosition({x + 0.5f, -0.5f, z + 0.5f});
            cube.AddComponent<BoxCollider>();
        }
    std::vector<Collider*> found;
    found.reserve(64);
    int i = 0;
    for (auto _ : state) {
        // x advances fastest: query 199 is at x = 199.5, z = 0.5, query 200 at x = 0.5, z = 1.5,
        // and query 20,000 is back at the first cube.
        float x = float(i % 200) + 0.5f, z = float((i / 200) % 100) + 0.5f;
        benchmark::DoNotOptimize(Physics::OverlapBoxNonAlloc({x, -0.5f, z}, {0.5f, 0.5f, 0.5f}, found));
        ++i;
    }
}
BENCHMARK(BM_OverlapBox_AmongCubes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
