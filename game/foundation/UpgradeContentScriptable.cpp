/*
 * Names the fields of an upgrade content, inherited ones included, for the type registry to know.
 */
#include "game/foundation/UpgradeContentScriptable.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_ASSET(dunmere::UpgradeContentScriptable, FIELD(ContentName), FIELD(ContentIcon), FIELD(DefaultValue),
              FIELD(ValueMultiplier), FIELD(ValueSign), FIELD(DefaultUpgradeAmount), FIELD(UpgradeMultiplier),
              FIELD(Type));
