#include "game/player/PlayerDigger.h"

#include "game/digging/DigArea.h"
#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaInfo.h"
#include "game/digging/DigAreaManager.h"
#include "game/digging/DigableCube.h"
#include "game/digging/DynamiteButton.h"
#include "game/foundation/GamePlayManager.h"
#include "game/npc/Helper.h"
#include "game/npc/HelperManager.h"
#include "game/npc/TouristManager.h"
#include "game/player/HapticManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

namespace {

DigAreaControl* CurrentSite() {
    DigAreaManager* sites = DigAreaManager::Instance();
    return sites ? sites->CurrentDigAreaControl.get() : nullptr;
}

// Puts a character on the surface at `height`, keeping its x and z; the agent is off while it moves.
void Drop(platform::Transform& character, platform::NavAgent* agent, float height) {
    if (agent) agent->SetEnabled(false);
    platform::Vector3 p = character.position();
    p.y = height;
    character.SetPosition(p);
    if (agent) agent->SetEnabled(true);
}

}  // namespace

void PlayerDigger::Start() {
    if (PlayerManager* manager = PlayerManager::Instance()) playerMovement = manager->PlayerMovement;
}

void PlayerDigger::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(DigableTag)) return;
    if (DigableCube* cube = other.GetComponent<DigableCube>()) DigCube(*cube, false);
}

void PlayerDigger::DigCube(DigableCube& dc, bool isDiggedByDynamite) {
    if (!dc.isAlive) return;
    // What this cube stores, and what the last few of its layer store when they go with it (a record per cube,
    // the site's completion and the reward it earns), is one commit, made when this call returns: a kill never
    // leaves a site dug out but not complete.
    platform::Prefs::Batch batch;
    DigArea* area = dc.parentArea.get();
    dc.CubeDigged();
    if (!area) return;

    if (!isDiggedByDynamite) {
        // The next layer's ground once this cube finished a layer: the dust matches what is now on top.
        const auto& ground = area->GroundMaterials();
        const int slot = area->currentLevelIndex;
        if (particle) {
            if (slot >= 0 && slot < static_cast<int>(ground.size()))
                particle->material = ground[static_cast<std::size_t>(slot)];
            particle->Emit(ParticlesPerCube);
        }
        if (HapticManager* haptics = HapticManager::Instance())
            haptics->GenerateHapticWithInterval(HapticType::MediumImpact, HapticInterval);
    }

    const int position = dc.totalLevelCount - dc.levelIndex;
    if (position < 0 || position >= area->LevelCount()) return;
    DigLevel& layer = area->DigLevels[static_cast<std::size_t>(position)];
    if (layer.Cubes.empty()) return;
    int alive = 0;
    for (const auto& cube : layer.Cubes)
        if (cube && cube->isAlive) ++alive;
    if (static_cast<float>(alive) / static_cast<float>(layer.Cubes.size()) > LayerFinishedShare) return;

    // The last few go at once; the last of them advances the site to the next layer.
    for (const auto& cube : layer.Cubes)
        if (cube && cube->isAlive) cube->CubeDigged();

    DigAreaControl* site = CurrentSite();
    currentDigAreaInfo = site ? site->DigAreaInfo : platform::Ref<DigAreaInfo>();
    if (area->currentLevelIndex == area->LevelCount())
        FinishSite();
    else
        DropCharacters(*area);
}

void PlayerDigger::FinishSite() {
    if (PlayerManager* manager = PlayerManager::Instance()) manager->DisableMovement(true);
    if (UIManager* ui = UIManager::Instance(); ui && ui->UIGamePlay && ui->UIGamePlay->dynamiteButton)
        ui->UIGamePlay->dynamiteButton->SetInteractable(false);
    DigAreaControl* site = CurrentSite();
    if (site)
        site->DigWholeArea();
    else
        platform::Debug::LogError("A dig site was finished with no current site", this);
    if (playerMovement) playerMovement->animState = PlayerAnimState::None;
    if (HelperManager* helpers = HelperManager::Instance()) helpers->StopDigging();
    if (!currentDigAreaInfo) return;
    if (GamePlayManager* flow = GamePlayManager::Instance())
        flow->SetConfettiParticle(currentDigAreaInfo->transform().position() +
                                  platform::Vector3::down() * ConfettiDepth);
    if (TouristManager* tourists = TouristManager::Instance()) tourists->SpawnTourist(*currentDigAreaInfo);
}

void PlayerDigger::DropCharacters(DigArea& area) {
    if (!area.currentNavSurface) return;
    const float height = area.currentNavSurface->transform().position().y + DropHeight;
    if (playerMovement) Drop(playerMovement->transform(), playerMovement->agent(), height);
    if (HelperManager* helpers = HelperManager::Instance())
        for (const auto& helper : helpers->CurrentHelperList)
            if (helper) Drop(helper->transform(), helper->GetComponent<platform::NavAgent>(), height);
}

void PlayerDigger::ExitDiggingArea() {
    DigAreaInfo* info = currentDigAreaInfo.get();
    if (!info) {
        platform::Debug::LogError("ExitDiggingArea without a finished site", this);
        return;
    }
    info->MoveDigAreaToEarth(RaiseDuration, true);
    info->RemoveFloorSurface();
    if (DigAreaManager* sites = DigAreaManager::Instance()) sites->CheckAreaCompletion();
    if (playerMovement && playerMovement->toolType == PlayerToolType::PickaxeTool) {
        PlayerManager* manager = PlayerManager::Instance();
        if (manager) manager->DisableMovement(false);
        info->CheckRemainingArtifact();
        if (manager) manager->TeleportPlayerToDigArea(false);
    }
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::PlayerDigger, FIELD(particle), FIELD(playerMovement), FIELD(currentDigAreaInfo));
