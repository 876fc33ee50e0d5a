/*
 * Closes a town screen from its exit button: camera, player movement and helpers are released
 * before the screen's own object is deactivated.
 */
#include "game/economy/UITownBase.h"

#include "game/npc/HelperManager.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerManager.h"
#include "platform/core/GameObject.h"

namespace dunmere {

void UITownBase::Start() {
    if (exitButton) onExit_ = exitButton->onClick.Add([this] { OnExitButtonTap(); });
}

void UITownBase::OnExitButtonTap() {
    // Each manager is tested separately, so one that is absent doesn't keep the screen open.
    if (CameraController* camera = CameraController::Instance()) camera->SetCameraToPlayer(0);
    if (PlayerManager* player = PlayerManager::Instance()) player->DisableMovement(false);
    if (HelperManager* helpers = HelperManager::Instance()) helpers->StopFollowing(false);
    gameObject().SetActive(false);
}

}  // namespace dunmere
