/*
 * Plays haptics behind the stored vibration switch. The interval variant also checks and moves one
 * shared deadline, which the plain variant neither reads nor changes.
 */
#include "game/player/HapticManager.h"

#include "game/foundation/DataManager.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void HapticManager::Awake() { RegisterInstance(DuplicateRemoval::Object); }

void HapticManager::GenerateHaptic(HapticType type) {
    if (!DataManager::Vibration()) return;
    platform::Haptics::Play(type);
}

void HapticManager::GenerateHapticWithInterval(HapticType type, float interval) {
    if (!DataManager::Vibration()) return;
    const float now = platform::Time::time();
    if (now < nextTimeToHaptic) return;
    // At time 10 with interval 0.2 the deadline becomes 10.2, so a call at 10.1 is dropped, not
    // queued.
    nextTimeToHaptic = now + interval;
    platform::Haptics::Play(type);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::HapticManager, FIELD(nextTimeToHaptic));
