/*
 * Passes the first-launch event to QXSDK and keeps no record of it, so sending it once is up to
 * the caller.
 */
#include "game/foundation/EventManager.h"

#include "kit/QXSDK.h"

namespace dunmere {

void EventManager::FirstOpen() { Halvane::HyperCasual::QXSDK::SendEvent(FirstOpenEvent); }

}  // namespace dunmere
