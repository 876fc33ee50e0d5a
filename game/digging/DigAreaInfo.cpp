/*
 * Keeps a site's stored completion flag, its height in the world, its leftover artifacts and its
 * viewing spots. Start registers the site with DigAreaManager, which does all its counting through
 * that list. The flag is not cached: each query builds the key from digAreaCompletedKey and the
 * holder's Index, so changing either one points the site at a different record.
 */
#include "game/digging/DigAreaInfo.h"

#include "game/artifacts/CollectableArtifact.h"
#include "game/digging/DigArea.h"
#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaManager.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/MapInfo.h"
#include "game/npc/TouristManager.h"
#include "game/npc/WayPoint.h"
#include "game/world/HolderAreaControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Random.h"
#include "platform/navigation/NavSurface.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void DigAreaInfo::Awake() {
    if (MapInfo* map = GetComponentInParent<MapInfo>(); map && map->MapData) MapIndex = map->MapData->Index;
}

// Searches the parents on every call. Sites outside a holder all get 0 and share one flag, so
// separate progress needs a holder with its own Index.
int DigAreaInfo::Index() const {
    const HolderAreaControl* holder = GetComponentInParent<HolderAreaControl>();
    return holder ? holder->Index : 0;
}

bool DigAreaInfo::IsDigAreaCompleted() const {
    // Index 3 reads "digAreaCompletedKey3"; a site with nothing stored counts as unfinished.
    return DataManager::GetBool(digAreaCompletedKey + std::to_string(Index()), false);
}

void DigAreaInfo::SetIsDigAreaCompleted(bool completed) {
    DataManager::SetBool(digAreaCompletedKey + std::to_string(Index()), completed);
}

DigArea* DigAreaInfo::digArea() const { return GetComponent<DigArea>(); }

void DigAreaInfo::Start() {
    if (DigAreaManager* manager = DigAreaManager::Instance()) manager->DigAreaInfoList.emplace_back(this);
    if (IsDigAreaCompleted()) StartCoroutine(RaiseCompletedSite());
}

platform::Routine DigAreaInfo::RaiseCompletedSite() {
    co_await platform::NextFrame{};
    // The duration is ignored here, since the move is immediate.
    MoveDigAreaToEarth(1.5f, false);
    if (TouristManager* tourists = TouristManager::Instance()) tourists->SpawnTourist(*this);
}

void DigAreaInfo::MoveDigAreaToEarth(float duration, bool isTweening) {
    const DigArea* area = digArea();
    // With gridSize.y = 3 the height is 3.25; without a grid it is 0.25.
    const float height = static_cast<float>(area ? area->gridSize.y : 0) + RaisedAboveGrid;
    if (isTweening) {
        platform::TweenMoveY(transform(), height, duration);
        // The tweened path leaves the floor's surface in place, so its caller has to remove it
        // with RemoveFloorSurface.
        return;
    }
    transform().SetLocalPosition({0, height, 0});
    RemoveFloorSurface();
}

void DigAreaInfo::RemoveFloorSurface() {
    const DigArea* area = digArea();
    if (!area || !area->GroundPlane) return;
    // Only the navigation component goes; the plane itself stays.
    if (auto* surface = area->GroundPlane->GetComponent<platform::NavSurface>()) platform::Destroy(surface);
}

void DigAreaInfo::CheckRemainingArtifact() {
    DigAreaManager* manager = DigAreaManager::Instance();
    DigAreaControl* site = manager ? manager->CurrentDigAreaControl.get() : nullptr;
    const platform::Transform* returnPoint = site ? site->TPReturnPoint.get() : nullptr;
    for (const auto& artifact : DigAreaArtifactList) {
        if (!artifact) continue;
        // One still inside a cube that was never dug (removed when the site was resumed) would stay hidden with it.
        artifact->transform().SetParent(nullptr);
        artifact->MakeCollectable();
        // Without a current site or return point the artifacts are still freed and collectable,
        // but stay where they are.
        if (returnPoint)
            platform::TweenJump(artifact->transform(), returnPoint->position(), ArtifactJumpPower, 1,
                                ArtifactJumpDuration);
    }
}

WayPoint* DigAreaInfo::AvaliableWayPoint() {
    std::vector<WayPoint*> free;
    for (const auto& point : WayPointList)
        if (point && !point->isSelected) free.push_back(point.get());
    if (free.empty()) return nullptr;
    WayPoint* chosen = free[static_cast<std::size_t>(platform::Random::Range(0, static_cast<int>(free.size())))];
    // Marking the spot before returning it keeps the next call from handing it out again. Nothing
    // in this class clears the mark.
    chosen->isSelected = true;
    return chosen;
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::DigAreaInfo, FIELD(MapIndex), FIELD(TouristSpawnPoint), FIELD(WayPointList),
                  FIELD(digAreaCompletedKey));
