#include "game/npc/HelperManager.h"

#include "game/npc/Helper.h"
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

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::HelperManager);
