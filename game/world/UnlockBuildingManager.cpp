/*
 * Registers the component with the type registry, listing no fields.
 */
#include "game/world/UnlockBuildingManager.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_COMPONENT(dunmere::UnlockBuildingManager);
