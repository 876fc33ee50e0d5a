// An hour of game time played by the autoplay from a fresh install, as the shipped binary runs it headless: the
// main thread's CPU time of every frame (median, 99th percentile, maximum) and the resident memory after the first
// minute and after the hour. The second program draws every frame off screen at 540x960 as well.
// DUNMERE_BENCH_GAME_SECONDS shortens (or lengthens) the hour; DUNMERE_BENCH_WORST=N lists the N slowest frames.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/autoplay/Autoplay.h"
#include "framework/core/Core.h"
#include "platform/app/Application.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/gl/FrontEnd.h"
#include "platform/storage/KeyValueStore.h"
#include "support/SiteBench.h"

namespace {

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double ResidentMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int GameFrames() {
    const char* s = std::getenv("DUNMERE_BENCH_GAME_SECONDS");
    const double seconds = s ? std::atof(s) : 3600.0;
    return static_cast<int>(seconds * 60.0);
}

// The autoplay stands in for a person's eyes and hands: its own time (reading the screen, planning its walks) is
// counted apart, so the game's frame time is the frame's less the driver's.
class TimedDriver : public platform::InputDriver {
public:
    explicit TimedDriver(std::shared_ptr<dunmere::autoplay::Autoplay> player) : player_(std::move(player)) {}
    void Drive(platform::InputFrame& frame) override {
        const double t0 = ThreadCpuMs();
        player_->Drive(frame);
        spent += ThreadCpuMs() - t0;
    }
    double spent = 0;

private:
    std::shared_ptr<dunmere::autoplay::Autoplay> player_;
};

void PlayAnHour(benchmark::State& state, bool render) {
    for (auto _ : state) {
        bench::TempDir dir(render ? "autoplay_render" : "autoplay");
        platform::Debug::SetPrintToStderr(false);
        platform::EngineContext ctx;
        platform::Application::SetDataDirectory(dir.path.string());
        std::unique_ptr<platform::gl::FrontEnd> frontEnd;
        if (render) {
            platform::gl::FrontEnd::Options fo;
            fo.windowed = false;
            std::string error;
            frontEnd = platform::gl::FrontEnd::Create(fo, error);
            if (!frontEnd) {
                state.SkipWithError(("no off-screen GL: " + error).c_str());
                return;
            }
        }
        ctx.SetHeadless(true);
        if (frontEnd) frontEnd->Attach(ctx);
        ctx.Set<platform::KeyValueStore>(platform::KeyValueStore::OpenSqlite(dir.path / "kv.db"));
        ctx.Set(std::make_unique<platform::ContentDatabase>()).Load(DUNMERE_CONTENT_DIR);
        auto player = std::make_shared<dunmere::autoplay::Autoplay>(dunmere::autoplay::Autoplay::Options{});
        auto driver = std::make_shared<TimedDriver>(player);
        platform::Input::SetDriver(driver);
        Tessaril::Core::InitializeOnLoad();
        ctx.scene().LoadNow("GameScene");

        const int frames = GameFrames();
        // For the slowest frames' report: the time from the end of one phase's hooks to the end of the next's
        // (work the frame does outside hooks, such as pending starts, counts with the phase after it).
        constexpr int kPhases = static_cast<int>(platform::FramePhase::Count);
        static double stamps[kPhases];
        const bool reportWorst = std::getenv("DUNMERE_BENCH_WORST") != nullptr;
        if (reportWorst)
            for (int ph = 0; ph < kPhases; ++ph)
                ctx.AddHook(static_cast<platform::FramePhase>(ph), [ph] { stamps[ph] = ThreadCpuMs(); });
        std::vector<std::array<float, kPhases>> phaseMs(reportWorst ? static_cast<std::size_t>(frames) : 0);
        // Filled in place (sized, so touched, before the first minute's memory reading): the benchmark's own
        // records do not grow the resident memory it reports.
        const auto n = static_cast<std::size_t>(frames);
        std::vector<double> ms(n), gameMs(n), driverMs(n);
        // What the autoplay was at, for the slowest frames' report: an index into the decisions seen.
        const char* worst = std::getenv("DUNMERE_BENCH_WORST");
        std::vector<uint16_t> doing(worst ? n : 0);
        std::vector<std::string> decisions;
        std::unordered_map<std::string, uint16_t> decisionIndex;
        double minuteMiB = 0;
        for (int f = 0; f < frames; ++f) {
            const double t0 = ThreadCpuMs();
            driver->spent = 0;
            ctx.RunFrame();
            const auto i = static_cast<std::size_t>(f);
            if (reportWorst)
                for (int ph = 0; ph < kPhases; ++ph)
                    phaseMs[i][static_cast<std::size_t>(ph)] =
                        static_cast<float>(stamps[ph] - (ph ? stamps[ph - 1] : t0));
            ms[i] = ThreadCpuMs() - t0;
            driverMs[i] = driver->spent;
            gameMs[i] = ms[i] - driver->spent;
            if (worst) {
                auto it = decisionIndex.find(player->decision());
                if (it == decisionIndex.end()) {
                    it = decisionIndex.emplace(player->decision(), static_cast<uint16_t>(decisions.size())).first;
                    decisions.push_back(player->decision());
                }
                doing[i] = it->second;
            }
            if (f == 3600) minuteMiB = ResidentMiB();
        }
        const double hourMiB = ResidentMiB();
        if (worst) {
            std::vector<int> order(ms.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
            const std::size_t n = std::min<std::size_t>(order.size(), static_cast<std::size_t>(std::atoi(worst)));
            std::partial_sort(order.begin(), order.begin() + static_cast<long>(n), order.end(), [&](int a, int b) {
                return gameMs[static_cast<std::size_t>(a)] > gameMs[static_cast<std::size_t>(b)];
            });
            for (std::size_t i = 0; i < n; ++i) {
                const auto f = static_cast<std::size_t>(order[i]);
                std::fprintf(stderr, "slow frame %zu (t=%.1f s): %.2f ms of which autoplay %.2f ms, %s\n", f,
                             static_cast<double>(f) / 60.0, ms[f], driverMs[f], decisions[doing[f]].c_str());
                std::fprintf(stderr, "  by phase (ms):");
                for (int ph = 0; ph < kPhases; ++ph)
                    std::fprintf(stderr, " %.2f", phaseMs[f][static_cast<std::size_t>(ph)]);
                std::fprintf(stderr, "\n");
            }
        }
        // The game's frames (the driver's time taken out), then whole frames and the driver alone.
        state.counters["median_ms"] = bench::Percentile(gameMs, 0.5);
        state.counters["p99_ms"] = bench::Percentile(gameMs, 0.99);
        state.counters["max_ms"] = bench::Percentile(gameMs, 1.0);
        state.counters["max_after_start_ms"] =
            gameMs.size() > 1 ? *std::max_element(gameMs.begin() + 1, gameMs.end()) : 0;
        state.counters["with_autoplay_p99_ms"] = bench::Percentile(ms, 0.99);
        state.counters["with_autoplay_max_ms"] = bench::Percentile(ms, 1.0);
        state.counters["autoplay_p99_ms"] = bench::Percentile(driverMs, 0.99);
        state.counters["rss_1min_MiB"] = minuteMiB;
        state.counters["rss_end_MiB"] = hourMiB;
        state.counters["rss_growth_pct"] = minuteMiB > 0 ? (hourMiB / minuteMiB - 1.0) * 100.0 : 0;
        state.counters["game_minutes"] = frames / 3600.0;
        state.counters["map"] = player->mapSeen();
        platform::Application::NotifyQuit();
    }
}

void BM_AutoplayHourHeadless(benchmark::State& state) { PlayAnHour(state, false); }
void BM_AutoplayHourRendered540x960(benchmark::State& state) { PlayAnHour(state, true); }

BENCHMARK(BM_AutoplayHourHeadless)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(BM_AutoplayHourRendered540x960)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
