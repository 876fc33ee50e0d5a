// Cross-promotion video on screen: what a 256x256 video frame costs the main thread (the player hands the decoded
// frame to its texture, the front end uploads it: decoding stays on the player's thread), and one off-screen frame
// of the world with a banner and the billboard's embedded square playing.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/TextureQuad.h"
#include "platform/render/gl/FrontEnd.h"
#include "platform/sdk/VideoPlayer.h"
#include "platform/sdk/WebViewPlugin.h"

using namespace platform;

namespace {

// An off-screen front end, or the benchmark skipped with the reason.
std::unique_ptr<gl::FrontEnd> OffscreenFrontEnd(benchmark::State& state) {
    Debug::SetPrintToStderr(false);
    gl::FrontEnd::Options fo;
    fo.windowed = false;
    std::string error;
    auto frontEnd = gl::FrontEnd::Create(fo, error);
    if (!frontEnd) state.SkipWithError(error.c_str());
    return frontEnd;
}

// A looping player of `file` on `host` into `texture`.
VideoPlayer& PlayLooping(GameObject& host, const char* file, std::shared_ptr<DynamicTexture> texture) {
    auto& player = host.AddComponent<VideoPlayer>();
    player.url = (std::filesystem::path(DUNMERE_CONTENT_DIR) / "crosspromo" / "creatives" / file).string();
    player.isLooping = true;
    player.SetTargetTexture(std::move(texture));
    player.Play();
    return player;
}

// CPU seconds the calling thread has run: on a loaded machine the wall clock also counts the time the thread
// waited for a core.
double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

const std::filesystem::path kBenchCreatives = std::filesystem::path(DUNMERE_CONTENT_DIR) / "crosspromo" / "creatives";

// Main-thread time per new video frame: an engine frame (the player's Update takes the decoded frame) and the GL
// upload, counted only on iterations where a new frame arrived; the decoder thread gets time between iterations.
void BM_VideoFrameMainThread(benchmark::State& state) {
    auto frontEnd = OffscreenFrontEnd(state);
    if (!frontEnd) return;
    // The wall clock, as in the window: the player never waits for its decoder there.
    EngineContext ctx(EngineContext::Options{.headless = false});
    GameObject& host = GameObject::Create("Screen");
    auto& quad = host.AddComponent<TextureQuad>();
    VideoPlayer& player = PlayLooping(host, "harbour_square.mp4", quad.texture());
    while (!player.isPrepared()) {
        ctx.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    double total = 0, totalCpu = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the decoder keeps ahead
        const uint64_t before = quad.texture()->version();
        state.ResumeTiming();
        const double startCpu = ThreadCpuMilliseconds();
        const auto start = std::chrono::steady_clock::now();
        ctx.RunFrame();  // the whole engine frame, the player's Update in it (an upper bound)
        frontEnd->textures().Bind(*quad.texture());
        frontEnd->textures().EndFrame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const double cpuMs = ThreadCpuMilliseconds() - startCpu;
        if (quad.texture()->version() != before) {
            total += ms;
            totalCpu += cpuMs;
            ++frames;
        }
    }
    state.counters["main_thread_ms_per_frame"] = frames ? total / static_cast<double>(frames) : 0;
    state.counters["main_thread_cpu_ms_per_frame"] = frames ? totalCpu / static_cast<double>(frames) : 0;
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_VideoFrameMainThread)->Unit(benchmark::kMicrosecond)->Iterations(1500);

void BM_RenderWorldWithBannerAndSquare(benchmark::State& state) {
    auto frontEnd = OffscreenFrontEnd(state);
    if (!frontEnd) return;
    EngineContext ctx;
    auto& content = ctx.Set(std::make_unique<ContentDatabase>());
    content.Load(DUNMERE_CONTENT_DIR);
    ctx.scene().LoadNow("GameScene");
    ctx.RunFrames(3);
    frontEnd->Attach(ctx);
    // The billboard's screen plays a square; a banner plays at the bottom of the screen.
    TextureQuad* screen = TextureQuad::All().empty() ? nullptr : TextureQuad::All().front();
    if (!screen) {
        state.SkipWithError("no billboard in the scene");
        return;
    }
    VideoPlayer& player = PlayLooping(screen->gameObject(), "harbour_square.mp4", screen->texture());
    WebViewPlugin::ShowBanner(
        "bench", (kBenchCreatives / "video_page.html").string(),
        nlohmann::json{{"$asset_path_0$", (kBenchCreatives / "quarry_square.mp4").string()}}.dump());
    for (int i = 0; i < 200 && !(player.isPrepared() && WebViewPlugin::BannerView().get()); ++i) {
        ctx.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double total = 0;
    for (auto _ : state) {
        ctx.RunFrame();
        total += frontEnd->lastFrameMilliseconds();
    }
    state.counters["draw_ms"] = total / static_cast<double>(state.iterations());
    state.counters["texture_quads"] = frontEnd->textureQuads().lastQuads();
}
BENCHMARK(BM_RenderWorldWithBannerAndSquare)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
