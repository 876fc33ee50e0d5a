// Benchmarks of the publisher kit in the frame: an idle frame with the kit running and a banner up against the
// same frame without the kit, and the frames that show and close a full-screen ad (their slowest is reported).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "framework/crosspromo/Banner.h"
#include "game/ads/KitAdRequests.h"
#include "kit/BannerMechanism.h"
#include "kit/CrossPromoAds.h"
#include "kit/FirebaseRemoteConfig.h"
#include "kit/InterstitialMechanism.h"
#include "kit/QXSDK.h"
#include "kit/providers/AppLovinProvider.h"
#include "platform/app/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/sdk/MediationBannerOverlay.h"
#include "platform/sdk/SandboxMediation.h"
#include "platform/sdk/SandboxSettings.h"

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

// One iteration: the game's interstitial request through the facade, the kit's mechanisms, the mediation
// provider and the sandbox SDK, with a banner up: the frame that puts the ad up (banner hidden, game paused), the
// frame the player closes it in, and the frame the banner comes back in. The slowest of them is reported; the
// wait for the next interstitial to load is not timed.
void BM_ShowAndCloseFullScreenAd(benchmark::State& state) {
    platform::Debug::SetPrintToStderr(false);
    platform::EngineContext ctx;
    platform::Resources::SetRoot(DUNMERE_CONTENT_DIR "/Resources");
    AddScenery();
    platform::SandboxSettings::SetOverride(
        platform::SandboxMediation::kSection,
        {{"initDelaySeconds", 0.0},
         {"interstitial", {{"loadDelaySeconds", 0.0}, {"fillRate", 1.0}, {"watchSeconds", 1.0e6}}},
         {"banner", {{"loadDelaySeconds", 0.0}, {"fillRate", 1.0}, {"refreshSeconds", 1.0e6}}}});
    hc::QXSDK::StartQXSDK();
    platform::GameObject::Create(hc::FirebaseRemoteConfig::ObjectName)
        .AddComponent<hc::FirebaseRemoteConfig>()
        .ConfigJsonReceiver(R"({"INTERSTITIALS_ACTIVE": "true", "INTERSTITIAL_AD_TIME_INTERVAL": "0"})");
    dunmere::KitAdRequests requests;
    requests.interstitialTime = 0;
    // The provider as ads initialisation hands it to the mechanisms.
    hc::QXSDK* kit = hc::QXSDK::Instance();
    hc::QXSDK::Static().initializationComplete = true;
    auto& provider = platform::GameObject::Create(hc::AppLovinProvider::ObjectName, &kit->transform())
                         .AddComponent<hc::AppLovinProvider>();
    provider.SetConsent(true);
    provider.Initialize(true);
    kit->interstitialMechanism()->SetAdsProvider(&provider);
    hc::BannerMechanism::Instance()->SetAdsProvider(&provider);
    hc::QXSDK::ShowBanner();
    platform::SandboxMediation& sdk = platform::SandboxMediation::Instance();
    const auto settle = [&] {
        for (int i = 0; i < 600 && !(provider.IsInterstitialReady("bench") && hc::BannerMechanism::BannerOnScreen() &&
                                     sdk.IsBannerShowing(provider.bannerId));
             ++i)
            ctx.RunFrame();
        ctx.RunFrame();
    };
    settle();
    if (!provider.IsInterstitialReady("bench")) state.SkipWithError("no interstitial loaded");

    double slowestMs = 0;
    int closed = 0;
    using Clock = std::chrono::steady_clock;
    const auto timed = [&](auto&& work) {
        const auto start = Clock::now();
        work();
        slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };
    for (auto _ : state) {
        timed([&] {
            requests.ShowInterstitial(
                "bench", [&] { ++closed; }, [&] { ++closed; });
            ctx.RunFrame();
        });
        if (!sdk.fullScreenShowing()) state.SkipWithError("the interstitial did not show");
        timed([&] {
            sdk.CloseFullScreenAd();
            ctx.RunFrame();
        });
        timed([&] { ctx.RunFrame(); });
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
    if (closed != static_cast<int>(state.iterations())) state.SkipWithError("not every interstitial closed");
    state.counters["slowest_frame_ms"] = slowestMs;
}
BENCHMARK(BM_ShowAndCloseFullScreenAd);

}  // namespace

BENCHMARK_MAIN();
