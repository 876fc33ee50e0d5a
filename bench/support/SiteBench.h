#pragma once
// Shared start of the game benchmarks: a temporary folder for SQLite stores, percentiles of frame times, and the
// shipped "GameScene" loaded on a fresh store with the player inside one unlocked site.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/player/PlayerManager.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/ContentDatabase.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"

namespace bench {

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& name) {
        path = std::filesystem::temp_directory_path() / ("dunmere_bench_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// An engine context with the shipped content; Start() loads the scene on a fresh store each time.
struct SiteWorld {
    static constexpr int kSite = 0;  // the first site of map 0
    TempDir dir;
    platform::EngineContext ctx;
    int store = 0;

    explicit SiteWorld(const std::string& name) : dir(name) {
        platform::Debug::SetPrintToStderr(false);
        ctx.Set<platform::ContentDatabase>(std::make_unique<platform::ContentDatabase>()).Load(DUNMERE_CONTENT_DIR);
    }

    // A fresh store with the site open, the tutorial done (no camera fly-over takes the steering) and the given
    // upgrade levels; then the scene, with the player teleported into the site after `framesBefore` frames.
    void Start(const std::vector<std::pair<std::string, int>>& levels = {}, int framesBefore = 3) {
        ctx.Set<platform::KeyValueStore>(
            platform::KeyValueStore::OpenSqlite(dir.path / ("prefs" + std::to_string(store++) + ".db")));
        platform::Prefs::SetInt("unlockBuildingKey" + std::to_string(kSite), 1);
        for (const auto& [key, value] : levels) platform::Prefs::SetInt(key, value);
        platform::Prefs::SetString("isTutoCompletionKey",
                                   "{\"TypeList\":[1,2,3,4,5],\"IsCompletedList\":[true,true,true,true,true]}");
        ctx.scene().LoadNow("GameScene");
        ctx.RunFrames(framesBefore);
        dunmere::DigAreaManager::Instance()->CurrentDigAreaControl = Entry();
        dunmere::PlayerManager::Instance()->TeleportPlayerToDigArea(true);
        ctx.RunFrames(2);
    }

    dunmere::DigAreaControl* Entry() const {
        for (const auto& info : dunmere::DigAreaManager::Instance()->DigAreaInfoList)
            if (info && info->Index() == kSite)
                return info->GetComponentInParent<dunmere::HolderAreaControl>()
                    ->GetComponentInChildren<dunmere::DigAreaControl>(true);
        return nullptr;
    }
};

}  // namespace bench
