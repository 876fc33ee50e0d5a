// The front end: one off-screen frame of the whole loaded world (540 x 960, Mesa's software renderer), with and
// without shadows, and what a HUD with textured icons adds on top.
#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <sys/resource.h>

#include <chrono>

#include "platform/app/Application.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/gl/FrontEnd.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

using namespace platform;

namespace {

// CPU time of the whole process (every rasteriser thread included) in milliseconds: on a shared machine it
// moves less with other work than the wall time does.
double ProcessCpuMilliseconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // Seconds and microseconds both become milliseconds: 2 s and 500000 us give 2000 + 500 = 2500.
    auto ms = [](timeval t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

// Members are destroyed in reverse order, so the context goes first and the front end it was
// attached to outlives it. Both pointers are usable only after Load() has returned true.
struct LoadedWorld {
    std::unique_ptr<gl::FrontEnd> frontEnd;
    std::unique_ptr<EngineContext> ctx;
    // On failure the state is already marked as skipped with the reason, so the caller only has to
    // return.
    bool Load(benchmark::State& state) {
        Debug::SetPrintToStderr(false);
        gl::FrontEnd::Options fo;
        fo.windowed = false;
        std::string error;
        frontEnd = gl::FrontEnd::Create(fo, error);
        if (!frontEnd) {
            state.SkipWithError(error.c_str());
            return false;
        }
        ctx = std::make_unique<EngineContext>();
        auto& content = ctx->Set(std::make_unique<ContentDatabase>());
        // The content is loaded before the scene is, so that it is there for whatever the scene
        // looks up.
        content.Load(DUNMERE_CONTENT_DIR);
        ctx->scene().LoadNow("GameScene");
        ctx->RunFrames(3);  // start-up and the first bake, without drawing
        frontEnd->Attach(*ctx);
        // One frame with the front end attached, so that work done only on the first drawn frame
        // stays out of the timed loops.
        ctx->RunFrame();
        return true;
    }
};

void BM_RenderWorldOffscreen(benchmark::State& state) {
    LoadedWorld world;
    if (!world.Load(state)) return;
    world.frontEnd->scene().SetShadows(state.range(0) != 0);
    double total = 0;
    // Read right before the loop, so loading is not counted. The difference covers whole frames,
    // engine update included, while draw_ms adds up only what the front end reports for its
    // drawing. With several threads busy, the CPU figure can exceed the wall time.
    const double cpu0 = ProcessCpuMilliseconds();
    for (auto _ : state) {
        world.ctx->RunFrame();
        total += world.frontEnd->lastFrameMilliseconds();
    }
    state.counters["draw_ms"] = total / static_cast<double>(state.iterations());
    state.counters["frame_cpu_ms"] = (ProcessCpuMilliseconds() - cpu0) / static_cast<double>(state.iterations());
    // Draw calls and instances are those of the last frame, not averages like the two times above.
    state.counters["draw_calls"] = world.frontEnd->scene().lastDrawCalls();
    state.counters["instances"] = world.frontEnd->scene().lastInstances();
    state.counters["shadows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RenderWorldOffscreen)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The UI pass alone over the loaded world: the game's HUD, then with a town-screen-like panel of eight rows,
// each a sliced card, an icon and two labels.
void BM_HudWithIcons(benchmark::State& state) {
    LoadedWorld world;
    if (!world.Load(state)) return;
    // The images are handed raw pointers to these sprites, so the vector has to live through the
    // last draw. Each sprite has its own allocation, so its address holds while the vector grows.
    std::vector<std::unique_ptr<Sprite>> icons;
    if (state.range(0) != 0) {
        auto& root = GameObject::Create("BenchIcons");
        root.AddComponent<RectTransform>();
        root.AddComponent<Canvas>().SetSortingOrder(5);
        const char* files[] = {"ArtifactIncome", "PlayerSpeed",   "TNTExplosionRange", "Postcard",
                               "SnowGlobe",      "FossilReplica", "MiniatureVase",     "Helper"};
        Sprite* panel = world.ctx->Get<ContentDatabase>().Find<Sprite>("UI_Panel");
        for (int i = 0; i < 8; ++i) {
            icons.push_back(std::make_unique<Sprite>());
            icons.back()->texture = std::string("textures/icons/") + files[i] + ".png";
            auto& row = GameObject::Create("Row", &root.transform());
            auto& rt = row.AddComponent<RectTransform>();
            rt.SetSizeDelta({900, 180});
            // Rows step down by 200 from 700 to -700 (i = 7); at a height of 180 that leaves a gap
            // of 20 between cards.
            rt.SetAnchoredPosition({0, 700.0f - 200.0f * static_cast<float>(i)});
            auto& card = row.AddComponent<Image>();
            card.SetSprite(panel);
            card.SetType(ImageType::Sliced);
            auto& icon = GameObject::Create("Icon", &row.transform());
            auto& irt = icon.AddComponent<RectTransform>();
            irt.SetSizeDelta({150, 150});
            irt.SetAnchoredPosition({-350, 0});
            icon.AddComponent<Image>().SetSprite(icons.back().get());
            auto& label = GameObject::Create("Label", &row.transform());
            auto& lrt = label.AddComponent<RectTransform>();
            lrt.SetSizeDelta({500, 120});
            auto& text = label.AddComponent<Text>();
            text.SetText(std::string(files[i]) + "  $ 1.25K");
            text.SetFontSize(48);
        }
    }
    // The timed loop runs no engine frames, so this one lets the new objects take part in a frame
    // first. After it, every iteration draws the same unchanged UI.
    world.ctx->RunFrame();
    auto& gl = world.frontEnd->context();
    double total = 0;
    for (auto _ : state) {
        // Outside the stopwatch: ui_ms leaves out the start of the frame, though the benchmark's
        // own time includes it.
        gl.BeginFrame();
        auto start = std::chrono::steady_clock::now();
        world.frontEnd->ui().Draw(gl.width(), gl.height());
        // GL may only queue the draw commands; waiting for them to complete makes the stopwatch
        // cover the rendering and not just the submission.
        glFinish();
        total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ui_ms"] = total / static_cast<double>(state.iterations());
    state.counters["ui_draw_calls"] = world.frontEnd->ui().lastDrawCalls();
    state.counters["quads"] = world.frontEnd->ui().lastQuads();
}
// Argument 0 is the baseline with the HUD alone, 1 adds the panel; the difference between their
// ui_ms is what the panel costs.
BENCHMARK(BM_HudWithIcons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
