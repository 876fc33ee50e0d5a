// Benchmarks of the publisher kit in the frame: an idle frame with the kit running and a banner up against the
// same frame without the kit, and the frames that show and close a full-screen ad (their slowest is reported).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "framework/crosspromo/Banner.h"
#include "kit/BannerMechanism.h"
#include "kit/CrossPromoAds.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/QXSDK.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/MediationAdOverlay.h"
#include "platform/sdk/MediationBannerOverlay.h"
#include "platform/sdk/SandboxMediation.h"

namespace {

namespace hc = Halvane::HyperCasual;
namespace cp = Tessaril::CrossPromo;

class BenchBanner : public cp::Banner {
public:
    using cp::Banner::Banner;

protected:
    void Display() override { OnShown(true); }
};

// A few scene objects every frame walks, so both variants carry the same base load.
void AddScenery() {
    for (int i = 0; i < 200; ++i) platform::GameObject::Create("Prop" + std::to_string(i));
}

void BM_IdleFrameWithoutKit(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    platform::EngineContext ctx;
    AddScenery();
    for (int i = 0; i < 10; ++i) ctx.RunFrame();
    for (auto _ : state) ctx.RunFrame();
}
BENCHMARK(BM_IdleFrameWithoutKit);

void BM_IdleFrameWithKitAndBanner(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    platform::EngineContext ctx;
    platform::Resources::SetRoot(DUNMERE_CONTENT_DIR "/Resources");
    AddScenery();
    hc::CrossPromoAds::SetSource([](cp::AdUnit) { return std::make_shared<BenchBanner>("bench-banner"); });
    hc::QXSDK::StartQXSDK();
    platform::GameObject::Create(hc::FirebaseRemoteConfig::ObjectName)
        .AddComponent<hc::FirebaseRemoteConfig>()
        .ConfigJsonReceiver(R"({"NopaBannerInterval": "1", "BannerRefreshTime": "1000000"})");
    hc::QXSDK::Static().initializationComplete = true;
    hc::QXSDK::ShowBanner();
    platform::MediationBannerOverlay::Create(platform::SandboxMediation::Instance(), "bench-banner", "SandboxNetwork");
    for (int i = 0; i < 10; ++i) ctx.RunFrame();
    if (!hc::BannerMechanism::BannerOnScreen()) state.SkipWithError("no banner on screen");
    for (auto _ : state) ctx.RunFrame();
}
BENCHMARK(BM_IdleFrameWithKitAndBanner);

// One iteration: the frame that puts a full-screen ad up, then the frame that takes it down.
void BM_ShowAndCloseFullScreenAd(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    platform::EngineContext ctx;
    AddScenery();
    for (int i = 0; i < 10; ++i) ctx.RunFrame();
    double slowestMs = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        auto start = Clock::now();
        platform::GameObject& ad = platform::MediationAdOverlay::Create(platform::SandboxMediation::Instance(),
                                                                        "interstitial", "SandboxNetwork", 5);
        ctx.RunFrame();
        auto shown = Clock::now();
        platform::Destroy(&ad);
        ctx.RunFrame();
        auto closed = Clock::now();
        slowestMs = std::max({slowestMs, std::chrono::duration<double, std::milli>(shown - start).count(),
                              std::chrono::duration<double, std::milli>(closed - shown).count()});
    }
    state.counters["slowest_frame_ms"] = slowestMs;
}
BENCHMARK(BM_ShowAndCloseFullScreenAd);

}  // namespace

BENCHMARK_MAIN();
