/*
 * Carries the game flow from scene start to reload. Start subscribes to the level-end event and
 * schedules the first bake; GameStarted opens play; a win is counted either through OnLevelEnd or
 * by LoadMainMenu, both by way of CountLevelWon. Progress itself lives in DataManager, so it
 * outlasts the scene, while the started flag belongs to this instance.
 */
#include "game/foundation/GamePlayManager.h"

#include <string>

#include "game/artifacts/MapArtifactControl.h"
#include "game/foundation/DataManager.h"
#include "game/town/TownControl.h"
#include "platform/core/Debug.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

namespace {

std::string LevelName(int level) { return "Level " + std::to_string(level); }

}  // namespace

void GamePlayManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

// Every object takes its saved state in its own start step (unlocked buildings and bridges in place); the world is
// baked one frame later, when all of them have.
void GamePlayManager::Start() {
    // Only a win is handled here; a failed level is reported by LoadMainMenu.
    onLevelEnd_ = OnLevelEnd.Add([](bool isWin) {
        if (isWin) CountLevelWon();
    });
    StartCoroutine(BakeAfterStart());
}

void GamePlayManager::CountLevelWon() {
    // The level is read before it is advanced, so at stored level 4 the report names "Level 4" and
    // 5 is stored.
    const int level = DataManager::CurrentLevel();
    platform::GameAnalytics::NewProgressionEvent(platform::GAProgressionStatus::Complete, LevelName(level));
    DataManager::SetCurrentLevel(SaturatingAdd(level, 1));
}

platform::Routine GamePlayManager::BakeAfterStart() {
    co_await platform::NextFrame{};
    RebuildNavmesh();
}

void GamePlayManager::RebuildNavmesh() {
    if (surface)
        surface->BuildNavMesh();
    else
        platform::Debug::LogError("GamePlayManager has no world surface to bake", this);
}

void GamePlayManager::RebuildNavmeshAsync() {
    if (surface)
        surface->BuildNavMeshAsync();
    else
        platform::Debug::LogError("GamePlayManager has no world surface to bake", this);
}

bool GamePlayManager::isRebuildingNavmesh() const { return surface && surface->isBaking(); }

void GamePlayManager::GameStarted() {
    // Set before the event is raised, so a listener that asks IsGameStarted() already gets true.
    isGameStarted_ = true;
    OnGameStart();
    platform::GameAnalytics::NewProgressionEvent(platform::GAProgressionStatus::Start,
                                                 LevelName(DataManager::CurrentLevel()));
}

void GamePlayManager::SetConfettiParticle(platform::Vector3 pos) { StartCoroutine(ConfettiRoutine(pos)); }

// The position is taken by value because the routine resumes after its caller has returned.
platform::Routine GamePlayManager::ConfettiRoutine(platform::Vector3 pos) {
    for (int burst = 0; burst < 2; ++burst) {
        if (ConfettiParticleObj) platform::Instantiate(*ConfettiParticleObj, pos, platform::Quaternion::identity());
        co_await platform::WaitForSeconds{ConfettiInterval};
    }
}

void GamePlayManager::LoadMainMenu(bool isWin) {
    // The level and the play count are one commit.
    platform::Prefs::Batch commit;
    // Counts the win directly, without raising OnLevelEnd; calling LevelCompleted() as well for
    // the same level would advance it twice.
    if (isWin)
        CountLevelWon();
    else
        platform::GameAnalytics::NewProgressionEvent(platform::GAProgressionStatus::Fail,
                                                     LevelName(DataManager::CurrentLevel()));
    DataManager::SetPlayerPlayCount(SaturatingAdd(DataManager::PlayerPlayCount(), 1));
    platform::SceneManager::LoadScene(GameSceneName);
}

void GamePlayManager::SetNextMapObject(int index) {
    // The town moves even when the map lookup below fails, which costs only the artifacts and logs
    // a warning.
    if (TownControl) TownControl->SetTransitionNextMap();
    MapInfo* map = GetMap(index);
    MapArtifactControl* artifacts = map ? map->GetComponent<MapArtifactControl>() : nullptr;
    if (artifacts)
        artifacts->SpawnArtifact();
    else
        platform::Debug::LogWarning("no map artifacts to scatter on map " + std::to_string(index), this);
}

MapInfo* GamePlayManager::GetMap(int index) const {
    // With three maps, -1 and 3 both give null. The test must precede the unsigned cast, which
    // would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(MapList.size())) return nullptr;
    return MapList[static_cast<std::size_t>(index)].get();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::GamePlayManager, FIELD(ConfettiParticleObj), FIELD(TownControl), FIELD(surface),
                  FIELD(MapList));
