/*
 * Keeps the hire count in the prefs under a key built from HelperId and works out the price from
 * it on each call.
 */
#include "game/npc/HelperData.h"

#include "game/foundation/ContentScriptableBase.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

int HelperData::Level() const { return platform::Prefs::GetInt(LevelKey(), 0); }
void HelperData::SetLevel(int level) { platform::Prefs::SetInt(LevelKey(), level); }

// With UpgradeAmount 100 and UpgradeMultiplier 1.5, level 0 costs 100 and level 2 costs 2.25 x 100
// = 225.
int HelperData::GetupgradeAmount() const {
    return ContentScriptableBase::GeometricAmount(static_cast<float>(UpgradeAmount), UpgradeMultiplier, Level());
}

}  // namespace dunmere

DUNMERE_ASSET(dunmere::HelperData, FIELD(HelperId), FIELD(HelperImage), FIELD(UpgradeAmount), FIELD(UpgradeMultiplier));
