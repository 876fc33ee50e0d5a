#include "game/world/HolderAreaControl.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "game/foundation/GamePlayManager.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavHit.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void HolderAreaControl::Awake() {
    if (UnlockBuildingScriptable) {
        Index = UnlockBuildingScriptable->Index;
        // Paid in full but stored locked (the game ended during the last coin's flight, in a save from before
        // the payment stored both at once): the player paid, so the plot opens.
        if (!UnlockBuildingScriptable->IsUnlock() && UnlockBuildingScriptable->IsPaidInFull())
            UnlockBuildingScriptable->SetIsUnlock(true);
    } else
        platform::Debug::LogError("HolderAreaControl '" + gameObject().name() + "' has no unlock record", this);
    // Unlocked holders pop their building in at every load.
    if (BuildingAreaObj) BuildingAreaObj->transform().SetLocalScale({0, 0, 0});
    SetCurrentAreaObj();
}

void HolderAreaControl::Unlock() {
    if (!UnlockBuildingScriptable) return;
    UnlockBuildingScriptable->SetIsUnlock(true);
    SetCurrentAreaObj();
    if (BuildingAreaObj) StartCoroutine(SettleBuilt());
}

platform::Routine HolderAreaControl::SettleBuilt() {
    // The walls have their size only once the pop-in is over.
    co_await platform::WaitForSeconds{PopInDuration};
    co_await platform::NextFrame{};
    if (!BuildingAreaObj || !BuildingAreaObj->activeInHierarchy() || !WallsOfBuilt()) co_return;
    // Bought while standing on the plot: the walls rise around the buyer, so the surface learns of them now
    // (not at the next start) and whoever stands inside is put down at the entry instead of being walled in.
    platform::Ref<GamePlayManager> world = GamePlayManager::Instance();
    if (world) {
        world->RebuildNavmeshAsync();
        const auto baked = [world] { return !world || !world->isRebuildingNavmesh(); };
        co_await platform::WaitUntil{baked};
    }
    if (BuildingAreaObj && BuildingAreaObj->activeInHierarchy()) MoveAgentsOutOfBuilt();
}

namespace {

bool InsideFootprint(const platform::Bounds& walls, platform::Vector3 p, float margin) {
    const platform::Vector3 lo = walls.min(), hi = walls.max();
    return p.x > lo.x - margin && p.x < hi.x + margin && p.z > lo.z - margin && p.z < hi.z + margin;
}

}  // namespace

std::optional<platform::Bounds> HolderAreaControl::WallsOfBuilt() const {
    std::vector<platform::Collider*> colliders;
    BuildingAreaObj->GetComponentsInChildren<platform::Collider>(colliders, false);
    std::optional<platform::Bounds> walls;
    for (const platform::Collider* c : colliders) {
        if (c->isTrigger || !c->enabled()) continue;
        if (walls)
            walls->Encapsulate(c->bounds());
        else
            walls = c->bounds();
    }
    return walls;
}

void HolderAreaControl::MoveAgentsOutOfBuilt() {
    // Only built objects with walls change where one can walk (a dig site's has none).
    const std::optional<platform::Bounds> walls = WallsOfBuilt();
    if (!walls) return;
    std::vector<platform::Collider*> colliders;
    BuildingAreaObj->GetComponentsInChildren<platform::Collider>(colliders, false);
    const platform::Collider* entry = nullptr;
    for (const platform::Collider* c : colliders)
        if (c->isTrigger && c->enabled() && !InsideFootprint(*walls, c->bounds().center, 0)) {
            entry = c;
            break;
        }
    if (!entry) return;
    // Just beyond the entry, away from the walls: standing on the entry itself would open the building at once.
    const platform::Bounds pad = entry->bounds();
    platform::Vector3 away = pad.center - walls->center;
    away.y = 0;
    const float reach = std::max(pad.extents.x, pad.extents.z) + 1.0f;
    const platform::Vector3 front =
        pad.center + (away.sqrMagnitude() > 0 ? away.normalized() * reach : platform::Vector3{});
    platform::NavHit exit;
    if (!platform::Navigation::SamplePosition(front, 3.0f, platform::Navigation::AllAreas, exit)) return;

    std::vector<platform::NavAgent*> agents;
    for (const auto& go : platform::EngineContext::Current().scene().objects())
        if (go->activeInHierarchy()) go->GetComponents<platform::NavAgent>(agents);
    for (platform::NavAgent* agent : agents)
        if (InsideFootprint(*walls, agent->transform().position(), agent->radius)) agent->Warp(exit.position);
}

void HolderAreaControl::SetCurrentAreaObj() {
    const bool unlocked = IsUnlock();
    if (UnlocAreaObj) UnlocAreaObj->SetActive(!unlocked);
    if (BuildingAreaObj) {
        BuildingAreaObj->SetActive(unlocked);
        if (unlocked) platform::TweenScale(BuildingAreaObj->transform(), 1.0f, PopInDuration);
    }
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::HolderAreaControl, FIELD(UnlockBuildingScriptable), FIELD(Index), FIELD(UnlocAreaObj),
                  FIELD(BuildingAreaObj));
