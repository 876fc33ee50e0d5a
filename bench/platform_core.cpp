// Engine core: the cost of a frame follows the behaviours that run, not the objects that exist.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

using namespace platform;

namespace {

class Spinner : public Behaviour {
public:
    float angle = 0;

protected:
    void Update() override {
        angle += 90.0f * Time::deltaTime();
        transform().SetLocalRotation(Quaternion::Euler(0, angle, 0));
    }
};

class Idle : public Behaviour {};

void BM_FrameWith20000ObjectsAnd100Updating(benchmark::State& state) {
    EngineContext ctx;
    for (int i = 0; i < 20000; ++i) {
        auto& go = GameObject::Create("cube");
        go.transform().SetPosition({static_cast<float>(i % 150), 0, static_cast<float>(i / 150)});
        if (i % 4 == 0) go.AddComponent<Idle>();  // behaviours without Update must not cost per frame
        if (i % 200 == 0) go.AddComponent<Spinner>();
    }
    ctx.RunFrames(2);
    for (auto _ : state) ctx.RunFrame();
}
BENCHMARK(BM_FrameWith20000ObjectsAnd100Updating)->Unit(benchmark::kMicrosecond);

Routine Ticker(int& n) {
    for (;;) {
        ++n;
        co_await NextFrame{};
    }
}

void BM_FrameWith1000Routines(benchmark::State& state) {
    EngineContext ctx;
    int n = 0;
    for (int i = 0; i < 1000; ++i) GameObject::Create("r").AddComponent<Idle>().StartCoroutine(Ticker(n));
    ctx.RunFrames(2);
    for (auto _ : state) ctx.RunFrame();
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_FrameWith1000Routines)->Unit(benchmark::kMicrosecond);

// Objects created and torn down while their Starts are still pending (a scene load's teardown before its first
// frame, the content checker's scenes): the whole teardown of n objects, each with a behaviour.
void BM_TearDownObjectsWithPendingStarts(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto ctx = std::make_unique<EngineContext>();
        ctx->scene().RegisterBuilder("Empty", [](Scene&) {});
        GameObject& root = GameObject::Create("root");
        for (int i = 0; i < n; ++i) {
            auto& go = GameObject::Create("o", i % 2 ? &root.transform() : nullptr);
            go.AddComponent<Idle>();
        }
        state.ResumeTiming();
        ctx->scene().LoadNow("Empty");
        state.PauseTiming();
        ctx.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_TearDownObjectsWithPendingStarts)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
