#include "game/npc/Helper.h"

#include "platform/core/TypeRegistry.h"

namespace dunmere {

// Helpers are hired at the town; their following, digging and teleport come with them.
void Helper::TeleportDigArea(bool isEnterToArea) { (void)isEnterToArea; }
void Helper::StopFollowing(bool isStop) { (void)isStop; }
void Helper::StopDigging() {}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::Helper);
