/*
 * Packs three severity switches into the bit mask that category rules filter by.
 */
#include "framework/core/CategoryConfig.h"

#include "platform/core/TypeRegistry.h"

namespace Tessaril::FilteredLogger {

Severity CategoryConfig::EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError) {
    // Info and error without warning give 1 | 0 | 4 = 5.
    return static_cast<Severity>((logInfo ? 1 : 0) | (logWarning ? 2 : 0) | (logError ? 4 : 0));
}

Severity CategoryConfig::EvaluateSeverityFilter(const std::array<bool, 3>& severityStates) {
    return EvaluateSeverityFilter(severityStates[0], severityStates[1], severityStates[2]);
}

}  // namespace Tessaril::FilteredLogger
