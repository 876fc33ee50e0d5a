/*
 * Shows and hides the building screens through one lookup by town type, ScreenAt, which open and
 * exit share. Leaving a screen also restores camera, steering and helpers, a step kept static so
 * that a screen can run it without an instance.
 */
#include "game/town/UITown.h"

#include <string>

#include "game/npc/HelperManager.h"
#include "game/player/CameraController.h"
#include "game/player/PlayerManager.h"
#include "game/town/UITownBase.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UITown::Awake() { RegisterInstance(DuplicateRemoval::Component); }

void UITown::Start() {
    for (const platform::Ref<UITownBase>& screen : UITowns)
        if (screen) screen->gameObject().SetActive(false);
}

UITownBase* UITown::ScreenAt(TownType type) const {
    const auto index = static_cast<std::size_t>(type);
    // The sign is tested on the plain number, since a negative value turns into a huge index once
    // cast. A listed but empty slot passes this test and still yields null.
    if (static_cast<int>(type) < 0 || index >= UITowns.size()) return nullptr;
    return UITowns[index].get();
}

void UITown::OpenUITown(TownType type) {
    UITownBase* screen = ScreenAt(type);
    if (!screen) {
        platform::Debug::LogWarning("UITown has no screen for town type " + std::to_string(static_cast<int>(type)),
                                    this);
        return;
    }
    screen->gameObject().SetActive(true);
}

void UITown::OnExitTownUIClick(TownType type) {
    // Play is handed back before the screen is looked up, so a type without a screen still frees
    // the player.
    ReturnToPlay();
    if (UITownBase* screen = ScreenAt(type)) screen->gameObject().SetActive(false);
}

void UITown::ReturnToPlay() {
    // Each manager is looked up separately, so a missing camera does not keep the player locked or
    // the helpers standing.
    if (CameraController* camera = CameraController::Instance()) camera->SetCameraToPlayer(0);
    if (PlayerManager* player = PlayerManager::Instance()) player->DisableMovement(false);
    if (HelperManager* helpers = HelperManager::Instance()) helpers->StopFollowing(false);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UITown, FIELD(UITowns));
