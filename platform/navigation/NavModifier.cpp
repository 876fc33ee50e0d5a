/*
 * Registers NavModifier as a component, with the four fields listed here.
 */
#include "platform/navigation/NavModifier.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_COMPONENT(platform::NavModifier, FIELD(overrideArea), FIELD(area), FIELD(ignoreFromBuild),
                  FIELD(applyToChildren));
