// Two player actions killed after every store write they make, in turn: a coin plot payment and a finished site's
// end-of-dig reward. Each run is a child process playing the shipped scene on a SQLite store; the store's test-only
// write counter kills it (SIGKILL) right after its N-th write, and a second child restarts on the same file, checks
// the invariant (no coin lost or made; the reward paid exactly once) and finishes the action.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "game/foundation/DataManager.h"
#include "game/world/UnlockAreaCoinControl.h"
#include "game/world/UnlockCoinPayment.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/game/ui/EndOfDigScene.h"
#include "tests/support/TempDir.h"

using namespace dunmere;
using digtest::PlayedScene;

namespace {

namespace fs = std::filesystem;

enum class Ended { Finished, Killed, Failed };

// Runs `body` in a child process whose store is `file`; its return value is the child's exit code (0: fine).
Ended RunChild(const fs::path& file, const std::function<int(platform::EngineContext&, platform::KeyValueStore&)>& body,
               int& code) {
    const pid_t child = fork();
    if (child == 0) {
        int result = 0;
        {
            platform::Debug::SetPrintToStderr(false);
            platform::EngineContext ctx;
            auto& store = ctx.Set<platform::KeyValueStore>(platform::KeyValueStore::OpenSqlite(file));
            result = body(ctx, store);
        }
        _exit(result);
    }
    int status = 0;
    waitpid(child, &status, 0);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return Ended::Killed;
    return WIFEXITED(status) && code == 0 ? Ended::Finished : Ended::Failed;
}

// Sweeps the kill point over every `shards`-th write of `action` from write `shard` + 1 (after `prepare` filled a
// fresh store), checking each restart with `check`. Returns one line per kill point that broke the invariant. The
// shards run as tests of their own so that the sweep spreads over the cores.
std::vector<std::string> Sweep(
    int shard, int shards, const std::function<int(platform::EngineContext&, platform::KeyValueStore&)>& prepare,
    const std::function<int(platform::EngineContext&, platform::KeyValueStore&, long)>& action,
    const std::function<int(platform::EngineContext&, platform::KeyValueStore&)>& check, int& killPoints) {
    std::vector<std::string> broken;
    killPoints = 0;
    for (long n = shard + 1; n < 200; n += shards) {
        platform::test::TempDir dir;
        const fs::path file = dir.path() / "kv.db";
        int code = 0;
        if (RunChild(file, prepare, code) != Ended::Finished) {
            broken.push_back("preparing failed with " + std::to_string(code));
            return broken;
        }
        const Ended ended = RunChild(
            file, [&](platform::EngineContext& ctx, platform::KeyValueStore& store) { return action(ctx, store, n); },
            code);
        if (ended == Ended::Failed)
            broken.push_back("write " + std::to_string(n) + ": the action failed with " + std::to_string(code));
        if (ended != Ended::Killed) return broken;  // the action made fewer than n writes: every point was tried
        ++killPoints;
        if (RunChild(file, check, code) != Ended::Finished)
            broken.push_back("killed after write " + std::to_string(n) + ": the restart found fault " +
                             std::to_string(code));
    }
    broken.push_back("the action never ended");
    return broken;
}

// ---- A coin plot payment: Site4 of the first map, its authored price paid from 10000 coins ----

constexpr int kPlotBalance = 10000;

struct Plot {
    HolderAreaControl* holder = nullptr;
    UnlockAreaCoinControl* trigger = nullptr;
};

Plot FindPlot() {
    platform::GameObject* site = platform::GameObject::Find("World/Map0/Sites/Site4");
    if (!site) return {};
    return {site->GetComponent<HolderAreaControl>(), site->GetComponentInChildren<UnlockAreaCoinControl>(true)};
}

// Stands on the plot until the payment has ended and the building has had time to show.
bool PayOnThePlot(platform::EngineContext& ctx, PlayedScene& scene, const Plot& plot) {
    const int before = DataManager::Currency();
    scene.WalkTo(plot.trigger->transform().position(), 0.8f, 20,
                 [&] { return DataManager::Currency() < before || plot.holder->IsUnlock(); });
    scene.Release();
    ctx.RunSeconds(2.5f);
    return true;
}

constexpr int kShards = 4;

// How many of the writes 1..writes fall to `shard`.
int WritesOfShard(int writes, int shard) { return writes > shard ? (writes - shard - 1) / kShards + 1 : 0; }

class KillSweepTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        // Each kill point plays the scene three times; sanitized, one shard covers the sweep's machinery and the
        // default preset sweeps every point.
        if (GetParam() != 0) GTEST_SKIP() << "one shard under the sanitizers; the default preset runs all";
#endif
    }
};

TEST_P(KillSweepTest, ACoinPlotPaymentKeepsCoinsPlusPaidPriceWhereverItIsKilled) {
    const auto prepare = [](platform::EngineContext&, platform::KeyValueStore& store) {
        for (int site = 0; site < 4; ++site) store.SetInt("unlockBuildingKey" + std::to_string(site), 1);
        store.SetInt("isUnlockableAreaKey4", 1);
        store.SetInt("Currency", kPlotBalance);
        return 0;
    };
    const auto action = [](platform::EngineContext& ctx, platform::KeyValueStore& store, long n) {
        PlayedScene scene{ctx};
        scene.Load();
        ctx.RunSeconds(0.5f);
        const Plot plot = FindPlot();
        if (!plot.holder || !plot.trigger) return 10;
        store.KillAfterWrites(n);
        PayOnThePlot(ctx, scene, plot);
        const int price = plot.holder->UnlockBuildingScriptable->DefaultUnlockAmount;
        return plot.holder->IsUnlock() && DataManager::Currency() == kPlotBalance - price ? 0 : 11;
    };
    const auto check = [](platform::EngineContext& ctx, platform::KeyValueStore&) {
        PlayedScene scene{ctx};
        scene.Load();
        ctx.RunSeconds(0.5f);
        const Plot plot = FindPlot();
        if (!plot.holder || !plot.trigger) return 20;
        const int remaining = plot.holder->UnlockBuildingScriptable->CurrentUnlockAmount();
        const int kPlotPrice = plot.holder->UnlockBuildingScriptable->DefaultUnlockAmount;
        // Coins in hand plus coins paid onto the plot stay what the player had.
        if (DataManager::Currency() + (kPlotPrice - remaining) != kPlotBalance) {
            std::fprintf(stderr, "coins %d, remaining price %d\n", DataManager::Currency(), remaining);
            return 21;
        }
        if (remaining <= 0 && !plot.holder->IsUnlock()) return 22;  // paid in full but locked
        if (!plot.holder->IsUnlock()) PayOnThePlot(ctx, scene, plot);
        if (!plot.holder->IsUnlock()) return 23;
        return DataManager::Currency() == kPlotBalance - kPlotPrice ? 0 : 24;
    };
    int killPoints = 0;
    const std::vector<std::string> broken = Sweep(GetParam(), kShards, prepare, action, check, killPoints);
    for (const auto& line : broken) ADD_FAILURE() << line;
    // Twenty ticks of one commit each: every one of them was a kill point.
    EXPECT_GE(killPoints, WritesOfShard(UnlockCoinPayment::TickCount({1, 0.05f, 0.5f}), GetParam()));
}

// ---- A finished site's reward: the first site, its last layer left with a few cubes ----

constexpr int kRewardBalance = 100;

// The first site's record at its last layer with `alive` cubes left of 256 (a 16 x 16 layer, four layers).
std::string NearlyDugRecord(int alive) {
    std::string text = R"({"currentLevel":3,"DiggedCubeIndexes":[)";
    for (int i = 0; i < 256; ++i) text += std::string(i ? "," : "") + (i < alive ? "false" : "true");
    return text + "]}";
}

// Loads the scene as a restart does (nothing prepared) with held advertisements.
std::shared_ptr<uitest::HeldAds> LoadForReward(platform::EngineContext& ctx, PlayedScene& scene) {
    scene.Load();
    ctx.RunSeconds(2.6f);
    auto ads = std::make_shared<uitest::HeldAds>();
    SDKWrapper::SetBackend(ads);
    return ads;
}

// Takes the plain choice on the shown screen and lets it close.
void ClaimPlainReward(platform::EngineContext& ctx, PlayedScene& scene, uitest::HeldAds& ads) {
    ctx.RunSeconds(2.1f);
    scene.driver->Press("NoThanksButton");
    ctx.RunSeconds(2.5f);
    for (auto& request : ads.requests)
        if (request.placement == UIGameEnd::ExitInterstitial && request.close) request.close();
    ctx.RunFrames(3);
}

int SiteReward() {
    return PlayedScene::Entry(uitest::EndOfDigScene::kSite)
        ->holderAreaControl->UnlockBuildingScriptable->IncomeCurrency;
}

TEST_P(KillSweepTest, AFinishedSitesRewardIsPaidExactlyOnceWhereverItIsKilled) {
    const auto prepare = [](platform::EngineContext&, platform::KeyValueStore& store) {
        store.SetInt("unlockBuildingKey0", 1);
        store.SetInt("Currency", kRewardBalance);
        // 24 left: the first cube dug leaves few enough that the rest of the layer goes with it.
        store.SetString("DigArea0", NearlyDugRecord(24));
        return 0;
    };
    const auto action = [](platform::EngineContext& ctx, platform::KeyValueStore& store, long n) {
        uitest::EndOfDigScene world{ctx};
        auto ads = LoadForReward(ctx, world.scene);
        world.ads = ads;
        DigArea& area = *PlayedScene::SiteInfo(uitest::EndOfDigScene::kSite)->digArea();
        if (area.LevelCount() != 4 || area.currentLevelIndex != 3) return 10;
        store.KillAfterWrites(n);
        world.Enter();
        world.DigOut();
        if (!world.screen().gameObject().activeSelf()) return 11;
        ClaimPlainReward(ctx, world.scene, *ads);
        return DataManager::Currency() == kRewardBalance + SiteReward() ? 0 : 12;
    };
    const auto check = [](platform::EngineContext& ctx, platform::KeyValueStore&) {
        uitest::EndOfDigScene world{ctx};
        auto ads = LoadForReward(ctx, world.scene);
        world.ads = ads;
        const int reward = SiteReward();
        const bool complete = PlayedScene::SiteInfo(uitest::EndOfDigScene::kSite)->IsDigAreaCompleted();
        const bool shown = world.screen().gameObject().activeSelf();
        const int coins = DataManager::Currency();
        if (coins == kRewardBalance + reward) return UIGameEnd::PendingReward() || shown ? 30 : 0;  // paid twice?
        if (coins != kRewardBalance) return 31;
        if (complete && !UIGameEnd::PendingReward()) return 32;  // finished, not paid, not owed: lost
        if (complete && !shown) return 33;                       // owed but not offered again
        if (!complete) {
            world.Enter();
            world.DigOut();
        }
        ClaimPlainReward(ctx, world.scene, *ads);
        if (UIGameEnd::PendingReward()) return 34;
        return DataManager::Currency() == kRewardBalance + reward ? 0 : 35;
    };
    int killPoints = 0;
    const std::vector<std::string> broken = Sweep(GetParam(), kShards, prepare, action, check, killPoints);
    for (const auto& line : broken) ADD_FAILURE() << line;
    EXPECT_GE(killPoints, WritesOfShard(2, GetParam()));  // the finishing commit and the payment at least
}

INSTANTIATE_TEST_SUITE_P(Shards, KillSweepTest, ::testing::Range(0, kShards));

}  // namespace
