// Tweens: the cost of one frame of 5,000 running tweens, and heap allocations per frame once they run (counted by
// replacing the global operator new). Beside it: a hand-written loop doing the same transform writes (the floor any
// tween engine stands on), the game's mix of tween kinds, sequences, a full engine frame, and a steady churn of
// tweens created and finished every frame.
// Targets: 5,000 running tweens <= 0.15 ms per frame (30 ns per tween); no allocation per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"

namespace {
// Process-wide by nature: every allocation of the program passes here.
std::size_t g_allocations = 0;
}  // namespace

// Kept out of line: inlined, the compiler would pair malloc with the replaced delete and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;

// Runs `frame` as the timed body and reports time per tween and allocations per frame.
template <class F>
void Measure(benchmark::State& state, int tweens, F&& frame) {
    for (int i = 0; i < 3; ++i) frame();  // every tween past its start-up
    const std::size_t before = g_allocations;
    for (auto _ : state) frame();
    const double allocations = static_cast<double>(g_allocations - before);
    state.counters["allocs_per_frame"] = allocations / static_cast<double>(state.iterations());
    state.counters["per_tween"] =
        benchmark::Counter(tweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::vector<Transform*> Objects(int n) {
    std::vector<Transform*> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        Transform& t = GameObject::Create("Tweened").transform();
        t.SetPosition({static_cast<float>(i % 100), 0, static_cast<float>(i / 100)});
        out.push_back(&t);
    }
    return out;
}

void BM_MoveTweens(benchmark::State& state) {
    EngineContext ctx;
    const int n = static_cast<int>(state.range(0));
    for (Transform* t : Objects(n)) TweenMove(*t, t->position() + Vector3{0, 5, 0}, 2.0f).SetLoops(-1, LoopType::Yoyo);
    TweenManager& tweens = TweenManager::Current();
    Measure(state, n, [&] { tweens.Update(kFrame, kFrame); });
}
BENCHMARK(BM_MoveTweens)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Baseline: the same 5,000 objects moved by a hand-written loop (out-quad ease, yoyo), what any tween engine
// must at least spend.
void BM_HandWrittenMoves(benchmark::State& state) {
    EngineContext ctx;
    const int n = static_cast<int>(state.range(0));
    std::vector<Transform*> objects = Objects(n);
    std::vector<Vector3> from;
    for (Transform* t : objects) from.push_back(t->position());
    double time = 0;
    Measure(state, n, [&] {
        time += kFrame;
        const double loop = std::floor(time / 2.0);
        float t = static_cast<float>((time - loop * 2.0) / 2.0);
        if (static_cast<int64_t>(loop) & 1) t = 1.0f - t;
        const float eased = 1.0f - (1.0f - t) * (1.0f - t);
        for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->SetPosition(from[i] + Vector3{0, 5, 0} * eased);
    });
}
BENCHMARK(BM_HandWrittenMoves)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The game's mix: moves, jumps, endless spins, scales and value tweens through a setter, a fifth each (second
// argument -1); or all of one kind (0 move, 1 jump, 2 spin, 3 scale, 4 value).
void BM_MixedTweens(benchmark::State& state) {
    EngineContext ctx;
    const int n = static_cast<int>(state.range(0));
    const int only = static_cast<int>(state.range(1));
    std::vector<Transform*> objects = Objects(n);
    std::vector<float> fills(static_cast<std::size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) {
        Transform& t = *objects[static_cast<std::size_t>(i)];
        float* fill = &fills[static_cast<std::size_t>(i)];
        Tween tween;
        switch (only >= 0 ? only : i % 5) {
            case 0:
                tween = TweenMove(t, t.position() + Vector3{0, 5, 0}, 2.0f);
                break;
            case 1:
                tween = TweenJump(t, t.position() + Vector3{3, 0, 0}, 3.0f, 1, 0.5f);
                break;
            case 2:
                tween = TweenRotate(t, {0, 360, 0}, 5.0f, RotateMode::FastBeyond360).SetRelative();
                break;
            case 3:
                tween = TweenScale(t, 2.0f, 0.25f);
                break;
            default:
                tween = Tweens::To([fill] { return *fill; }, [fill](float v) { *fill = v; }, 1.0f, 0.25f);
                break;
        }
        tween.SetLoops(-1, LoopType::Yoyo);
    }
    TweenManager& tweens = TweenManager::Current();
    Measure(state, n, [&] { tweens.Update(kFrame, kFrame); });
}
BENCHMARK(BM_MixedTweens)->ArgsProduct({{5000}, {-1, 0, 1, 2, 3, 4}})->Unit(benchmark::kMicrosecond);

// Sequences of a jump, a joined turn and a scale, looping.
void BM_Sequences(benchmark::State& state) {
    EngineContext ctx;
    const int n = static_cast<int>(state.range(0));
    for (Transform* t : Objects(n))
        Tweens::Sequence()
            .Append(TweenJump(*t, t->position() + Vector3{16, 0, 0}, 5.0f, 1, 0.35f))
            .Insert(0.15f, TweenRotate(*t, {60, 0, 0}, 0.35f))
            .Append(TweenScale(*t, 0.0f, 0.25f))
            .SetLoops(-1, LoopType::Restart);
    TweenManager& tweens = TweenManager::Current();
    Measure(state, n * 3, [&] { tweens.Update(kFrame, kFrame); });
}
BENCHMARK(BM_Sequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A whole engine frame (hooks, scene walk, time) with 5,000 move tweens on 5,000 objects.
void BM_FrameWithMoveTweens(benchmark::State& state) {
    EngineContext ctx;
    const int n = static_cast<int>(state.range(0));
    for (Transform* t : Objects(n)) TweenMove(*t, t->position() + Vector3{0, 5, 0}, 2.0f).SetLoops(-1, LoopType::Yoyo);
    Measure(state, n, [&] { ctx.RunFrame(); });
}
BENCHMARK(BM_FrameWithMoveTweens)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Every frame 50 tweens of 0.1 s start (with a completion callback) and as many finish: the pool keeps it
// allocation-free once warm.
void BM_ChurningTweens(benchmark::State& state) {
    EngineContext ctx;
    std::vector<Transform*> objects = Objects(1000);
    TweenManager& tweens = TweenManager::Current();
    std::size_t next = 0;
    int completed = 0;
    auto frame = [&] {
        for (int i = 0; i < 50; ++i) {
            Transform& t = *objects[next++ % objects.size()];
            TweenMove(t, t.position() + Vector3{0, 1, 0}, 0.1f).OnComplete([&completed] { ++completed; });
        }
        tweens.Update(kFrame, kFrame);
    };
    for (int i = 0; i < 20; ++i) frame();  // fill the pool
    Measure(state, 300, frame);
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_ChurningTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
