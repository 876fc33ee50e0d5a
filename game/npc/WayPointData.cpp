/*
 * Registers the way point list as a record field.
 */
#include "game/npc/WayPointData.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_RECORD(dunmere::WayPointData, FIELD(WayPointList));
