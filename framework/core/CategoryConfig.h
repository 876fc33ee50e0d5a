#pragma once
// One category rule of an output configuration: messages whose category list holds `category` pass only with a
// severity in `logTypeFilter` and at least `minimumPriority`.
#include <array>
#include <cstdint>
#include <string>

#include "framework/core/Severity.h"

namespace Tessaril::FilteredLogger {

struct CategoryConfig {
    std::string category;  // dot-separated path: a namespace, maybe with type and method
    Severity logTypeFilter = AllSeverityBits;
    uint32_t minimumPriority = 0;
    bool readOnlyCategory = false;  // an editing aid; the filter never reads it

    // info·1 | warning·2 | error·4.
    static Severity EvaluateSeverityFilter(bool logInfo, bool logWarning, bool logError);
    // The three states in the order info, warning, error.
    static Severity EvaluateSeverityFilter(const std::array<bool, 3>& severityStates);
};

}  // namespace Tessaril::FilteredLogger
