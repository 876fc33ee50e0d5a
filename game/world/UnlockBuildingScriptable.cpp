/*
 * Keeps the progress of one holder in the stored preferences, under keys built from its Index, so
 * the authored asset itself stays unchanged. With Index 7 the remaining price is under
 * "unlockAmountKey7".
 */
#include "game/world/UnlockBuildingScriptable.h"

#include "game/foundation/DataManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

int UnlockBuildingScriptable::CurrentUnlockAmount() const {
    return platform::Prefs::GetInt(UnlockAmountKey(), DefaultUnlockAmount);
}
void UnlockBuildingScriptable::SetCurrentUnlockAmount(int amount) {
    platform::Prefs::SetInt(UnlockAmountKey(), amount);
}

// The HasKey test tells a paid price from an authored price of 0, which reads as 0 with nothing
// stored.
bool UnlockBuildingScriptable::IsPaidInFull() const {
    return platform::Prefs::HasKey(UnlockAmountKey()) && CurrentUnlockAmount() <= 0;
}

bool UnlockBuildingScriptable::IsUnlock() const { return DataManager::GetBool(UnlockBuildingKey(), false); }
void UnlockBuildingScriptable::SetIsUnlock(bool unlocked) { DataManager::SetBool(UnlockBuildingKey(), unlocked); }

}  // namespace dunmere

DUNMERE_ASSET(dunmere::UnlockBuildingScriptable, FIELD(Name), FIELD(Index), FIELD(DefaultUnlockAmount),
              FIELD(IncomeCurrency), FIELD(MiniatureObj));
