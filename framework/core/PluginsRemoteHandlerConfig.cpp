/*
 * Describes coreDiffKey to the type registry as the record's field and defines the constructor.
 */
#include "framework/core/PluginsRemoteHandlerConfig.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_RECORD(Tessaril::PluginsRemoteHandlerConfig, FIELD(coreDiffKey));

namespace Tessaril {

PluginsRemoteHandlerConfig::PluginsRemoteHandlerConfig() = default;

}  // namespace Tessaril
