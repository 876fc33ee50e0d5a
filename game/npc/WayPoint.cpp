/*
 * Registers the way point component with its two flags.
 */
#include "game/npc/WayPoint.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_COMPONENT(dunmere::WayPoint, FIELD(isSelected), FIELD(isSouveinerPoint));
