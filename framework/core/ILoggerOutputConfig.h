#pragma once
// An output configuration: which output class receives messages, which severities it takes, its category rules
// and whether it replaces the logger's built-in output.
#include <string>
#include <vector>

#include "framework/core/CategoryConfig.h"
#include "framework/core/LoggerOutputType.h"
#include "framework/core/Severity.h"

namespace Tessaril::FilteredLogger {

class ILoggerOutputConfig {
public:
    virtual ~ILoggerOutputConfig() = default;
    // The category rules; null when the configuration has none.
    virtual const std::vector<CategoryConfig>* Categories() const = 0;
    virtual Severity TypeFilter() const = 0;
    // The output class to use; null when the configured class is unknown (messages are then dropped).
    virtual const LoggerOutputType* OutputProviderType() const = 0;
    virtual bool DisableBuiltInOutput() const = 0;

    // The configuration's full type name, for warnings about it.
    std::string FullTypeName() const;
};

}  // namespace Tessaril::FilteredLogger
