/*
 * Registers the souvenir asset type; the listed fields are all inherited, as the class adds none.
 */
#include "game/world/SouveinerItemScriptable.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_ASSET(dunmere::SouveinerItemScriptable, FIELD(ContentName), FIELD(ContentIcon), FIELD(DefaultValue),
              FIELD(ValueMultiplier), FIELD(ValueSign), FIELD(DefaultUpgradeAmount), FIELD(UpgradeMultiplier));
