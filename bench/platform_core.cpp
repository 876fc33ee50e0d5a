// Engine core: the cost of a frame follows the behaviours that run, not the objects that exist.
#include <benchmark/benchmark.h>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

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

}  // namespace

BENCHMARK_MAIN();
