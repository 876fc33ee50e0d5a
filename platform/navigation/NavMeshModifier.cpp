/*
 * Registers NavMeshModifier as a component, with the four fields listed here.
 */
#include "platform/navigation/NavMeshModifier.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_COMPONENT(platform::NavMeshModifier, FIELD(overrideArea), FIELD(area), FIELD(ignoreFromBuild),
                  FIELD(applyToChildren));
