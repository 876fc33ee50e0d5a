// Web module on the loopback interface: the round trip of a small GET from Send to its main-thread callback (frames
// pumped back to back, as the windowed loop would at its highest rate), and the throughput of a 4 MiB file
// download to disk. No targets are set; the figures size the cross-promotion downloads (several creatives at start).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/web/FileDownload.h"
#include "platform/web/LoopbackServer.h"
#include "platform/web/WebClient.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
    Fixture() {
        platform::Debug::SetPrintToStderr(false);
        server.server().Get(
            "/small", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
        server.server().Get(
            "/large", [this](const httplib::Request&, httplib::Response& res) { res.set_content(large, "video/mp4"); });
        server.Start();
        std::string pattern = (fs::temp_directory_path() / "dunmere-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string large = std::string(4 << 20, 'x');
    platform::LoopbackServer server;
    fs::path dir;
};

void BM_GetRoundTrip(benchmark::State& state) {
    Fixture f;
    platform::EngineContext ctx;
    const std::string url = f.server.Url("/small");
    for (auto _ : state) {
        bool done = false;
        platform::WebClient::Send(platform::WebRequest::Get(url),
                                  [&](const platform::WebResponse& r) { done = r.status == 200; });
        while (!done) ctx.RunFrame();
    }
}
BENCHMARK(BM_GetRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_Download4MiB(benchmark::State& state) {
    Fixture f;
    platform::EngineContext ctx;
    platform::FileDownloadOptions options;
    options.url = f.server.Url("/large");
    options.destination = f.dir / "large.bin";
    for (auto _ : state) {
        std::optional<bool> ok;
        platform::FileDownload::Start(options, nullptr,
                                      [&](const platform::FileDownloadResult& r) { ok = r.Succeeded(); });
        while (!ok) ctx.RunFrame();
        if (!*ok) state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.large.size()));
}
BENCHMARK(BM_Download4MiB)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
