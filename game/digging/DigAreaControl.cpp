/*
 * Runs the entry of a dig site from start to completion. Awake resolves the holder, grid and
 * collider, and the set-up after Start either hides a finished site or places its marker. The
 * trigger callbacks maintain the manager's CurrentDigAreaControl, which the artifact and trophy
 * code read, and run the radial bar whose callback teleports the player. DigWholeArea stores the
 * result first, then notifies the rest of the game, and hides the entry last.
 */
#include "game/digging/DigAreaControl.h"

#include <string>

#include "game/artifacts/ArtifactManager.h"
#include "game/digging/DigArea.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/foundation/MapInfo.h"
#include "game/foundation/SpawnManager.h"
#include "game/player/PlayerManager.h"
#include "game/ui/UIGameEnd.h"
#include "game/ui/UIManager.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/GameAnalytics.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

void DigAreaControl::Awake() {
    holderAreaControl = GetComponentInParent<HolderAreaControl>();
    if (DigAreaInfo) DigArea = DigAreaInfo->GetComponent<dunmere::DigArea>();
    if (!coll) coll = GetComponent<platform::Collider>();
}

void DigAreaControl::Start() {
    // An assigned template wins; the spawn registry only fills an empty one.
    if (!TPCanvasTemplate)
        if (SpawnManager* spawns = SpawnManager::Instance()) TPCanvasTemplate = spawns->TPCanvasTemplate;
    StartCoroutine(SetUpAfterStart());
}

platform::Routine DigAreaControl::SetUpAfterStart() {
    // The grid takes its Index when it starts, so waiting a frame avoids relying on the order of
    // the two Starts.
    co_await platform::NextFrame{};
    if (ArtifactManager* artifacts = ArtifactManager::Instance(); artifacts && DigArea) {
        const MapInfo* map = GetComponentInParent<MapInfo>();
        artifacts->SpawnArtifactInToDigArea(*DigArea, map && map->MapData ? map->MapData->Index : 0);
    }
    // The artifact call above has already run for a finished site too; returning here only spares
    // it the marker.
    if (DigAreaInfo && DigAreaInfo->IsDigAreaCompleted()) {
        gameObject().SetActive(false);
        co_return;
    }
    if (TPCanvasTemplate) {
        platform::GameObject& marker = platform::Instantiate(*TPCanvasTemplate, &transform());
        marker.transform().SetLocalPosition({0, 0, 0});
    }
}

// Follows currentNavSurface, which changes from layer to layer, so ask again for each teleport
// instead of keeping the pointer.
platform::Transform* DigAreaControl::TPEnterPoint() const {
    return DigArea && DigArea->currentNavSurface ? &DigArea->currentNavSurface->transform() : nullptr;
}

void DigAreaControl::ActivateCollider(bool isEnable) {
    if (coll) coll->SetEnabled(isEnable);
}

void DigAreaControl::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    if (DigAreaManager* manager = DigAreaManager::Instance()) manager->CurrentDigAreaControl = this;
    if (UIManager* ui = UIManager::Instance())
        ui->ActivateRadialBar([](bool isEnterToArea) {
            if (PlayerManager* player = PlayerManager::Instance()) player->TeleportPlayerToDigArea(isEnterToArea);
        });
}

void DigAreaControl::OnTriggerExit(platform::Collider& other) {
    if (!other.CompareTag(PlayerTag)) return;
    if (UIManager* ui = UIManager::Instance()) ui->DeactivateRadialBar();
    if (DigAreaManager* manager = DigAreaManager::Instance()) manager->CurrentDigAreaControl.reset();
}

void DigAreaControl::DigWholeArea() {
    {
        // The completion and the reward it earns are one commit: the reward is then either offered or paid.
        platform::Prefs::Batch commit;
        // Must precede the IsAllAreaDigged call below, which reads the stored flags back and has
        // to count this site.
        if (DigAreaInfo) DigAreaInfo->SetIsDigAreaCompleted(true);
        if (holderAreaControl) UIGameEnd::StoreEarnedReward(holderAreaControl->Index);
    }
    const std::string name = holderAreaControl && holderAreaControl->UnlockBuildingScriptable
                                 ? holderAreaControl->UnlockBuildingScriptable->Name
                                 : gameObject().name();
    platform::Debug::Log("all layers of " + name + " : are unlocked", this);
    platform::GameAnalytics::NewDesignEvent("all_layer_" + name + "_unlocked");
    if (GamePlayManager* flow = GamePlayManager::Instance()) flow->FinishDigArea();
    // The call matters even when it returns false: with one of five sites complete it raises
    // OnDigFirstArea.
    if (DigAreaManager* manager = DigAreaManager::Instance(); manager && manager->IsAllAreaDigged()) {
        platform::Debug::Log("All Areas are Digged", this);
        platform::GameAnalytics::NewDesignEvent("all_areas_digged");
    }
    gameObject().SetActive(false);
}

}  // namespace dunmere

// holderAreaControl and DigArea are not listed because Awake fills them in.
DUNMERE_COMPONENT(dunmere::DigAreaControl, FIELD(DigAreaInfo), FIELD(coll), FIELD(TPReturnPoint),
                  FIELD(TPCanvasTemplate));
