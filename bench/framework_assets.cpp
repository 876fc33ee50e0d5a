// Assets cache look-ups: whether a temporary resource is current (two file checks and one metadata read) and the
// temporary name of an address. Cross-promotion asks this for every creative of every queue it receives, on the
// main thread. No target is set.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "framework/assets/AssetMetadata.h"
#include "framework/assets/AssetsCachePaths.h"
#include "framework/assets/AssetsService.h"
#include "framework/core/ConfigTools.h"
#include "platform/app/Application.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"

namespace {

namespace fs = std::filesystem;
using Tessaril::Assets::AssetMetadata;
using Tessaril::Assets::AssetsCachePaths;

const std::string kUrl = "https://cdn.halvane.games/creatives/2026/dunmere_endcard_portrait.mp4?v=3";

void BM_TemporaryName(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(AssetsCachePaths::TemporaryRelativePath(kUrl));
}
BENCHMARK(BM_TemporaryName);

void BM_IsTemporaryResourceUpToDate(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    std::string pattern = (fs::temp_directory_path() / "dunmere-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return state.SkipWithError("no scratch folder");
    const fs::path dir = pattern;
    platform::EngineContext ctx;
    platform::Application::SetDataDirectory(dir);
    fs::create_directories(dir / "Resources" / "Core");
    std::ofstream(dir / "Resources" / "Core" / "config.json") << R"({"CoreAssets": {}})";
    platform::Resources::SetRoot(dir / "Resources");
    Tessaril::ConfigTools::ResetConfigCache();
    Tessaril::Assets::AssetsService service;
    service.Initialize();
    const fs::path base = dir / AssetsCachePaths::TemporaryRelativePath(kUrl);
    fs::create_directories(base.parent_path());
    std::ofstream(base.string() + ".mp4") << "video";
    AssetMetadata{1, "video/mp4", ".mp4"}.Write(base.string() + ".meta");
    for (auto _ : state) benchmark::DoNotOptimize(service.IsTemporaryResourceUpToDate(kUrl, 1));
    service.Deinitialize();
    std::error_code ec;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_IsTemporaryResourceUpToDate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
