/*
 * Turns requests from the rest of the game into events that PlayerMovement acts on, and stands the
 * player at the current map's start point when the scene starts. PlayerMovement subscribes in its
 * own Start, so an event raised before that does not reach it. Entering a site waits for the
 * advertisement's callback, while leaving raises its event directly.
 */
#include "game/player/PlayerManager.h"

#include "game/ads/SDKWrapper.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/npc/HelperManager.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIManager.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavAgent.h"

namespace dunmere {

namespace {

void TellPlayScreen(bool isInDigArea) {
    UIManager* ui = UIManager::Instance();
    if (ui && ui->UIGamePlay) ui->UIGamePlay->OnInteractDiggingArea(isInDigArea);
}

}  // namespace

void PlayerManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

void PlayerManager::Start() {
    if (!PlayerMovement) {
        platform::Debug::LogError("PlayerManager has no player", this);
        return;
    }
    GamePlayManager* flow = GamePlayManager::Instance();
    MapInfo* map = flow ? flow->GetMap(DataManager::MapLevel()) : nullptr;
    // Without a flow manager, a map or a start point, the player stays where the scene placed it.
    if (!map || !map->PlayerStartPoint) {
        platform::Debug::LogError("No start point for map " + std::to_string(DataManager::MapLevel()), this);
        return;
    }
    platform::NavAgent* agent = PlayerMovement->agent();
    // The agent is off while the transform jumps and comes back on only at the start point.
    if (agent) agent->SetEnabled(false);
    PlayerMovement->transform().SetPosition(map->PlayerStartPoint->position());
    if (agent) agent->SetEnabled(true);
}

void PlayerManager::TakePositionToTown(platform::Transform* stayPoint) {
    OnPlayerStay(stayPoint);
    if (HelperManager* helpers = HelperManager::Instance()) helpers->StopFollowing(true);
    // Nothing here releases this lock; steering returns only with a later DisableMovement(false).
    DisableMovement(true);
}

void PlayerManager::TeleportPlayerToDigArea(bool isEnterToArea) {
    if (isEnterToArea) {
        // The facade answers with one of the two, at once when it shows nothing; either way the player goes in.
        // The manager may be gone by then (a scene reload while an advertisement was up).
        platform::Ref<PlayerManager> self(this);
        auto enter = [self] {
            if (self) self->EnterDigArea();
        };
        SDKWrapper::ShowInterstitial(DigEnterPlacement, enter, enter);
        return;
    }
    // The event goes out before the play screen is told, the same order as in EnterDigArea.
    OnTeleportPlayerToDigArea(false);
    TellPlayScreen(false);
}

void PlayerManager::EnterDigArea() {
    OnTeleportPlayerToDigArea(true);
    TellPlayScreen(true);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::PlayerManager, FIELD(PlayerSpeedVector), FIELD(PlayerMovement));
