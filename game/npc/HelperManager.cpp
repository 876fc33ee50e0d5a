#include "game/npc/HelperManager.h"

#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaManager.h"
#include "game/digging/DynamiteBlast.h"
#include "game/foundation/SpawnManager.h"
#include "game/foundation/UpgradeManager.h"
#include "game/npc/Helper.h"
#include "game/player/PlayerDigger.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void HelperManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

void HelperManager::TeleportToDigArea(bool isEnterToArea) {
    for (const auto& helper : CurrentHelperList)
        if (helper) helper->TeleportDigArea(isEnterToArea);
}

void HelperManager::StopDigging() {
    for (const auto& helper : CurrentHelperList)
        if (helper) helper->StopDigging();
}

void HelperManager::StopFollowing(bool isStop) {
    for (const auto& helper : CurrentHelperList)
        if (helper) helper->StopFollowing(isStop);
}

void HelperManager::ThrowDynamitToArea() {
    DigAreaManager* sites = DigAreaManager::Instance();
    DigAreaControl* site = sites ? sites->CurrentDigAreaControl.get() : nullptr;
    PlayerManager* player = PlayerManager::Instance();
    PlayerDigger* digger =
        player && player->PlayerMovement ? player->PlayerMovement->GetComponentInChildren<PlayerDigger>(true) : nullptr;
    if (!site || !site->DigArea || !digger) {
        platform::Debug::LogError("Dynamite needs a current dig site and the player's digging tool", this);
        return;
    }
    const UpgradeManager* upgrades = UpgradeManager::Instance();
    const int range = upgrades ? upgrades->GetValue(UpgradeContentType::TNTExplosionRange) : 0;
    const SpawnManager* spawns = SpawnManager::Instance();
    platform::Prefab* dynamite = dynamiteTemplate ? dynamiteTemplate.get()
                                 : spawns         ? spawns->DynamiteTemplate.get()
                                                  : nullptr;
    platform::Prefab* explosion = explosionParticleTemplate ? explosionParticleTemplate.get()
                                  : spawns                  ? spawns->ExplosionParticleTemplate.get()
                                                            : nullptr;
    DynamiteBlast::Throw(*site->DigArea, range, dynamite, explosion, *digger, DynamitedCube);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::HelperManager, FIELD(explosionParticleTemplate), FIELD(dynamiteTemplate));
