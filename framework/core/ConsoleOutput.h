#pragma once
// Writes Info, Warning and Error messages as one line each to the process's standard output; the context is
// ignored. Safe from any thread: each line is a single write.
#include "framework/core/ILoggerOutput.h"

namespace Tessaril::FilteredLogger {

class ConsoleOutput : public ILoggerOutput {
public:
    void Log(std::string_view message, uint32_t priority, Severity severity, const platform::Object* context) override;
    void Log(std::string_view message, uint32_t priority, Severity severity) override;
};

}  // namespace Tessaril::FilteredLogger
