#include "game/npc/HelperData.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_ASSET(dunmere::HelperData, FIELD(HelperId), FIELD(HelperImage), FIELD(UpgradeAmount), FIELD(UpgradeMultiplier));
