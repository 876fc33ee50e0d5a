/*
 * Turns a player's contact with the store's trigger into a visit: entering hands the radial bar a
 * callback, the callback runs PlayerInTown, and leaving deactivates the bar. Colliders without the
 * player tag are ignored both ways.
 */
#include "game/economy/StoreEntryTrigger.h"

#include "game/economy/ArtifactSellCanvas.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace dunmere {

void StoreEntryTrigger::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    // The callback holds a Ref and tests it first, because the bar may report after this trigger
    // is gone.
    if (UIManager* ui = UIManager::Instance())
        ui->ActivateRadialBar([self = platform::Ref<StoreEntryTrigger>(this)](bool isFull) {
            if (self) self->PlayerInTown(isFull);
        });
}

void StoreEntryTrigger::OnTriggerExit(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    if (UIManager* ui = UIManager::Instance()) ui->DeactivateRadialBar();
}

void StoreEntryTrigger::PlayerInTown(bool) {
    if (PlayerManager* player = PlayerManager::Instance()) player->TakePositionToTown(PlayerStayTrans.get());
    // A missing camera or camera spot skips only the camera move; the sell screen still opens.
    if (CameraController* camera = CameraController::Instance(); camera && CameraStayTrans)
        camera->SetTweenCamera(*CameraStayTrans, CameraDuration);
    if (sellCanvas) sellCanvas->gameObject().SetActive(true);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::StoreEntryTrigger, FIELD(sellCanvas), FIELD(PlayerStayTrans), FIELD(CameraStayTrans));
