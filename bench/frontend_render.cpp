// The front end: one off-screen frame of the whole loaded world (540 x 960, Mesa's software renderer).
#include <benchmark/benchmark.h>

#include "platform/app/Application.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/render/gl/FrontEnd.h"

using namespace platform;

namespace {

void BM_RenderWorldOffscreen(benchmark::State& state) {
    Debug::SetPrintToStderr(false);
    gl::FrontEnd::Options fo;
    fo.windowed = false;
    std::string error;
    auto frontEnd = gl::FrontEnd::Create(fo, error);
    if (!frontEnd) {
        state.SkipWithError(error.c_str());
        return;
    }
    EngineContext ctx;
    auto& content = ctx.Set(std::make_unique<ContentDatabase>());
    content.Load(DUNMERE_CONTENT_DIR);
    ctx.scene().LoadNow("GameScene");
    ctx.RunFrames(3);  // start-up and the first bake, without drawing
    frontEnd->Attach(ctx);
    ctx.RunFrame();
    double total = 0;
    for (auto _ : state) {
        ctx.RunFrame();
        total += frontEnd->lastFrameMilliseconds();
    }
    state.counters["draw_ms"] = total / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = frontEnd->scene().lastDrawCalls();
    state.counters["instances"] = frontEnd->scene().lastInstances();
}
BENCHMARK(BM_RenderWorldOffscreen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
