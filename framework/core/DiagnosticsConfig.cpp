/*
 * Registers the diagnostics node's throwExceptions field by name with the type registry.
 */
#include "framework/core/DiagnosticsConfig.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_RECORD(Tessaril::DiagnosticsConfig, FIELD(throwExceptions));

namespace Tessaril {

DiagnosticsConfig::DiagnosticsConfig() = default;

}  // namespace Tessaril
