/*
 * Places the town by looking up the current map level in a table of world positions. Start has to
 * fill that table before the first placement, and later moves read it again without rebuilding it.
 */
#include "game/town/TownControl.h"

#include <string>

#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void TownControl::Start() {
    TownPosList.clear();
    if (GamePlayManager* flow = GamePlayManager::Instance()) {
        for (const platform::Ref<MapInfo>& map : flow->MapList) {
            // A map without a town point is an authoring error the content check reports; keep the indexes
            // aligned with the maps all the same.
            TownPosList.push_back(map && map->TownPoint ? map->TownPoint->position() : transform().position());
        }
    }
    SetTownPosition();
}

void TownControl::SetTownPosition() {
    const int level = DataManager::MapLevel();
    // The list stays empty without a game flow, so the level is checked at both ends: with three
    // maps, 0 to 2 pass.
    if (level < 0 || static_cast<std::size_t>(level) >= TownPosList.size()) {
        platform::Debug::LogWarning("TownControl has no town position for map level " + std::to_string(level), this);
        return;
    }
    transform().SetPosition(TownPosList[static_cast<std::size_t>(level)]);
}

// The map level must already be the new one, as the routine reads it and does not advance it.
void TownControl::SetTransitionNextMap() { StartCoroutine(TransitionRoutine()); }

platform::Routine TownControl::TransitionRoutine() {
    SetTownPosition();
    transform().SetLocalScale(platform::Vector3::zero());
    co_await platform::NextFrame{};
    platform::TweenScale(transform(), 1.f, PopInDuration);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::TownControl);
