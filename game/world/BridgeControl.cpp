/*
 * Builds one map's bridge, either at load or when the next map opens. Awake takes the index and
 * template from the map data, and Start uses that index to read the stored flag: a set flag spawns
 * the bridge at once, otherwise the control subscribes and waits. The event for its own map starts
 * a coroutine that stores the progress first and then plays the camera, bridge, map and tutorial
 * steps while the player is held.
 */
#include "game/world/BridgeControl.h"

#include <string>

#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/MapInfo.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerManager.h"
#include "game/ui/TutorialCanvas.h"
#include "game/ui/UIManager.h"
#include "game/world/Bridge.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

void BridgeControl::Awake() {
    const MapInfo* map = GetComponentInParent<MapInfo>();
    if (!map || !map->MapData) {
        platform::Debug::LogError("BridgeControl '" + gameObject().name() + "' is not under a map with data", this);
        return;
    }
    index = map->MapData->Index;
    bridgeTemplate = map->MapData->BridgeTemplate;
}

void BridgeControl::Start() {
    if (IsBridgeUnlock()) {
        isFirstUnlock = false;
        SpawnBridge();
        return;
    }
    if (GamePlayManager* flow = GamePlayManager::Instance())
        onActivateNextMap_ = flow->OnActivateNextMap.Add([this](int mapIndex) { UnlockBridge(mapIndex); });
}

// The key is the prefix followed by the index, so map 2 uses "isBridgeUnlockKey2". A key that was
// never stored reads as not built.
bool BridgeControl::IsBridgeUnlock() const {
    return DataManager::GetBool(BridgeUnlockKeyPrefix + std::to_string(index), false);
}

void BridgeControl::SetIsBridgeUnlock(bool built) {
    DataManager::SetBool(BridgeUnlockKeyPrefix + std::to_string(index), built);
}

void BridgeControl::UnlockBridge(int _index) {
    // A second event for the same map while the sequence runs would raise the map level twice.
    if (_index != index || unlocking_ || IsBridgeUnlock()) return;
    unlocking_ = true;
    StartCoroutine(UnlockSequence());
}

platform::Routine BridgeControl::UnlockSequence() {
    {
        // The next map, the bridge to it and the won level are one commit: a kill between them would open a map
        // with no way there, or leave the level uncounted.
        platform::Prefs::Batch commit;
        DataManager::SetMapLevel(SaturatingAdd(DataManager::MapLevel(), 1));
        SetIsBridgeUnlock(true);
        if (GamePlayManager* flow = GamePlayManager::Instance()) flow->LevelCompleted();
    }
    // Has to be set before SpawnBridge, which hands it to Bridge::Initialize to choose the pop-in
    // and the live trigger.
    isFirstUnlock = true;
    // The player is held through the four waits below, 0.5 + 0.25 + 0.5 + 0.5 = 1.75 seconds. The
    // managers are fetched again after each wait because they may have changed or gone in the
    // meantime.
    if (PlayerManager* player = PlayerManager::Instance()) player->DisableMovement(true);
    if (CameraController* camera = CameraController::Instance(); camera && TutorialCameraPoint)
        camera->SetTweenCamera(*TutorialCameraPoint, CameraToPointTime);
    co_await platform::WaitForSeconds{0.5f};

    SpawnBridge();
    // Equals Bridge::PopInDuration, so the bridge has reached full size before the next map is
    // brought in.
    co_await platform::WaitForSeconds{0.25f};

    // The commit above already raised the map level, so a level of 2 before the unlock is passed
    // here as 3.
    if (GamePlayManager* flow = GamePlayManager::Instance()) flow->SetNextMapObject(DataManager::MapLevel());
    co_await platform::WaitForSeconds{0.5f};

    if (CameraController* camera = CameraController::Instance()) camera->SetCameraToPlayer(CameraBackTime);
    co_await platform::WaitForSeconds{0.5f};

    if (UIManager* ui = UIManager::Instance()) {
        ui->SetTutorialCanvas(true);
        if (ui->TutorialCanvas) ui->TutorialCanvas->SetBridgeTutorial(true);
    }
    if (PlayerManager* player = PlayerManager::Instance()) player->DisableMovement(false);
    // Started only now that the bridge and the next map are in place, so the walkable surface is
    // built with them.
    if (GamePlayManager* flow = GamePlayManager::Instance()) flow->RebuildNavmeshAsync();
    onActivateNextMap_.Reset();
    unlocking_ = false;
}

void BridgeControl::SpawnBridge() {
    if (!bridgeTemplate) {
        platform::Debug::LogError("BridgeControl of map " + std::to_string(index) + " has no bridge template", this);
        return;
    }
    platform::GameObject& built = platform::Instantiate(*bridgeTemplate, &transform());
    // Without a spawn point the bridge keeps the position it was given as a child of this object.
    if (BridgeSpawnPoint) built.transform().SetPosition(BridgeSpawnPoint->position());
    // Bridge::Awake leaves the scale at zero, so a bridge that missed this call would stay
    // invisible.
    if (Bridge* bridge = built.GetComponent<Bridge>()) bridge->Initialize(isFirstUnlock);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::BridgeControl, FIELD(BridgeSpawnPoint), FIELD(TutorialCameraPoint));
