#pragma once
// Writes framework log messages to the engine's console: Error to its error log, Warning to its warning log,
// Info to its information log. Other severity values write nothing.
#include "framework/core/ILoggerOutput.h"

namespace Tessaril::FilteredLogger {

class EngineConsoleOutput : public ILoggerOutput {
public:
    void Log(std::string_view message, uint32_t priority, Severity severity, const platform::Object* context) override;
    void Log(std::string_view message, uint32_t priority, Severity severity) override;
};

}  // namespace Tessaril::FilteredLogger
