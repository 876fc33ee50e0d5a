#pragma once
// The hub of the game flow: the events of play start, finished dig sites, next-map activation and level end, the
// world's walkable surface, the map records by index, and the world-wide actions (confetti, level end and reload).
#include <vector>

#include "game/foundation/MapInfo.h"
#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector.h"
#include "platform/navigation/NavSurface.h"

namespace dunmere {

class TownControl;

class GamePlayManager : public platform::Behaviour, public SceneSingleton<GamePlayManager> {
public:
    static constexpr const char* GameSceneName = "GameScene";
    static constexpr float ConfettiInterval = 0.5f;  // seconds after each confetti burst

    platform::Event<> OnGameStart;
    platform::Event<bool> OnLevelEnd;        // isWin
    platform::Event<int> OnActivateNextMap;  // map index whose fourth site is done
    platform::Event<> OnFinishDigArea;

    platform::Ref<platform::Prefab> ConfettiParticleObj;
    platform::Ref<dunmere::TownControl> TownControl;  // the town placement object
    platform::Ref<platform::NavSurface> surface;      // the walkable surface of the whole world
    std::vector<platform::Ref<MapInfo>> MapList;      // by map index

    // Bakes the world's surface again (after start-up).
    void RebuildNavmesh();
    // The same on a worker thread, so the frame does not wait for it (after a building or a bridge is built):
    // the old surface stays in use until the new one takes over.
    void RebuildNavmeshAsync();
    bool isRebuildingNavmesh() const;
    // Raises OnGameStart, then reports the start of "Level <CurrentLevel>".
    void GameStarted();
    // Whether the player has started play since the scene loaded.
    bool IsGameStarted() const { return isGameStarted_; }
    // Two confetti bursts at `pos`, the second 0.5 s after the first.
    void SetConfettiParticle(platform::Vector3 pos);
    void ActivateNextMap(int index) { OnActivateNextMap(index); }
    // After a bridge opens map `index`: the town moves there, and ten loose artifacts are scattered around that
    // map's centre.
    void SetNextMapObject(int index);
    // A level is one map: it is won when the map's bridge is built. The game flow answers its own event by
    // reporting "Complete" for the level and counting it (the start screen shows the next one).
    void LevelCompleted() { OnLevelEnd(true); }
    void FinishDigArea() { OnFinishDigArea(); }
    // Reports the level as completed (and counts it) or failed, counts the play, then reloads the world.
    void LoadMainMenu(bool isWin);

    // The map record of a map index, or null when the scene has none.
    MapInfo* GetMap(int index) const;

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine ConfettiRoutine(platform::Vector3 pos);
    platform::Routine BakeAfterStart();
    // Reports "Complete" for the current level and stores the next one.
    static void CountLevelWon();

    bool isGameStarted_ = false;
    platform::Subscription onLevelEnd_;
};

}  // namespace dunmere
