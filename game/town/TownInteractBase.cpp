#include "game/town/TownInteractBase.h"

#include "game/player/CameraController.h"
#include "game/player/PlayerManager.h"
#include "game/town/UITown.h"
#include "game/ui/UIManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace dunmere {

void TownInteractBase::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    if (UIManager* ui = UIManager::Instance())
        ui->ActivateRadialBar([self = platform::Ref<TownInteractBase>(this)](bool isFull) {
            if (self) self->PlayerInTown(isFull);
        });
}

void TownInteractBase::OnTriggerExit(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    if (UIManager* ui = UIManager::Instance()) ui->DeactivateRadialBar();
}

void TownInteractBase::PlayerInTown(bool) {
    // Parking locks the player's steering until the screen's exit button: without a screen to open (none
    // authored yet for this building) the player would be stuck, so it is not parked at all.
    UITown* town = UITown::Instance();
    if (!town || !town->ScreenAt(GetTownType())) {
        platform::Debug::LogWarning("No town screen to open for this building", this);
        return;
    }
    if (PlayerManager* player = PlayerManager::Instance()) player->TakePositionToTown(PlayerStayTrans.get());
    if (CameraController* camera = CameraController::Instance(); camera && CameraStayTrans)
        camera->SetTweenCamera(*CameraStayTrans, CameraDuration);
    town->OpenUITown(GetTownType());
}

}  // namespace dunmere
