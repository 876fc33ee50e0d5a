/*
 * Creates the helpers and passes the player's site changes on to them. Start fills unset templates
 * from SpawnManager, then starts a delayed restore that calls SpawnHelper for the stored hires.
 * SpawnHelper appends to CurrentHelperList, and the place in that list becomes the helper's follow
 * slot, so entries must not be reordered. The teleport and stop calls walk the same list.
 * ThrowDynamitToArea uses no helper: it collects the site, the player's tool, the range and the
 * templates for DynamiteBlast.
 */
#include "game/npc/HelperManager.h"

#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaManager.h"
#include "game/digging/DynamiteBlast.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/SpawnManager.h"
#include "game/foundation/UpgradeManager.h"
#include "game/npc/Helper.h"
#include "game/player/PlayerDigger.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Quaternion.h"

namespace dunmere {

void HelperManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

void HelperManager::Start() {
    if (const SpawnManager* spawns = SpawnManager::Instance()) {
        if (!helperTemplate) helperTemplate = spawns->HelperTemplate;
        if (!dynamiteTemplate) dynamiteTemplate = spawns->DynamiteTemplate;
        if (!explosionParticleTemplate) explosionParticleTemplate = spawns->ExplosionParticleTemplate;
    }
    StartCoroutine(RestoreHelpers());
}

platform::Routine HelperManager::RestoreHelpers() {
    co_await platform::WaitForSeconds{RestoreDelay};
    // A stored count above four (saves that hired on while four walked) still brings back only four.
    const int amount = DataManager::HelperAmount();
    // A failed spawn ends the loop, as a missing template would fail, and log, in the same way for
    // each remaining hire.
    for (int i = 0; i < amount && !IsFull(); ++i)
        if (!SpawnHelper()) break;
}

// Does not write the stored hire count itself, so RestoreHelpers can call it without counting old
// hires again.
bool HelperManager::SpawnHelper() {
    if (IsFull()) return false;
    if (!helperTemplate) {
        platform::Debug::LogError("HelperManager has no helper template", this);
        return false;
    }
    platform::GameObject& object = platform::Instantiate(*helperTemplate, &transform());
    Helper* helper = object.GetComponent<Helper>();
    if (!helper) {
        platform::Debug::LogError("The helper template '" + helperTemplate->name() + "' has no Helper", &object);
        platform::Destroy(&object);
        return false;
    }
    // The template's agent is off: it is placed first and switched on by Initialize, standing on the mesh there.
    if (helper->nmAgent) helper->nmAgent->SetEnabled(false);
    const platform::Transform& at = HelperSpawnTransform ? *HelperSpawnTransform : transform();
    object.transform().SetPosition(at.position());
    if (PlayerManager* player = PlayerManager::Instance(); player && player->PlayerMovement) {
        platform::Vector3 to = player->PlayerMovement->transform().position() - at.position();
        to.y = 0;
        // Straight above or below the player the levelled direction has no length and gives no
        // facing, so within about 0.001 units the rotation is left alone.
        if (to.sqrMagnitude() > 1e-6f) object.transform().SetRotation(platform::Quaternion::LookRotation(to));
    }
    CurrentHelperList.emplace_back(helper);
    // Taken after the append: the third helper makes the count 3 and gets index 2, while the event
    // reports 3.
    const int count = static_cast<int>(CurrentHelperList.size());
    helper->Initialize(count - 1);
    OnUpdateFollowPoint(count);
    return true;
}

void HelperManager::TeleportToDigArea(bool isEnterToArea) {
    // A helper that no longer exists is skipped but its entry stays, so it still counts for IsFull
    // and the others keep their slots.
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
    // Returning here leaves DynamitedCube as it was after the last blast.
    if (!site || !site->DigArea || !digger) {
        platform::Debug::LogError("Dynamite needs a current dig site and the player's digging tool", this);
        return;
    }
    const UpgradeManager* upgrades = UpgradeManager::Instance();
    // Without an UpgradeManager the blast is still thrown, with range 0.
    const int range = upgrades ? upgrades->GetValue(UpgradeContentType::TNTExplosionRange) : 0;
    const SpawnManager* spawns = SpawnManager::Instance();
    // The registry is asked again in case Start has not run or did not find it; with neither
    // source the template passed on is null.
    platform::Prefab* dynamite = dynamiteTemplate ? dynamiteTemplate.get()
                                 : spawns         ? spawns->DynamiteTemplate.get()
                                                  : nullptr;
    platform::Prefab* explosion = explosionParticleTemplate ? explosionParticleTemplate.get()
                                  : spawns                  ? spawns->ExplosionParticleTemplate.get()
                                                            : nullptr;
    DynamiteBlast::Throw(*site->DigArea, range, dynamite, explosion, *digger, DynamitedCube);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::HelperManager, FIELD(HelperData), FIELD(HelperSpawnTransform), FIELD(helperTemplate),
                  FIELD(HireBarColors), FIELD(explosionParticleTemplate), FIELD(dynamiteTemplate));
