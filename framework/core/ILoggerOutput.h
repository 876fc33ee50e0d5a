#pragma once
// A destination of framework log messages (the engine console, standard output, ...).
#include <cstdint>
#include <string_view>

#include "framework/core/Severity.h"

namespace platform {
class Object;
}

namespace Tessaril::FilteredLogger {

class ILoggerOutput {
public:
    virtual ~ILoggerOutput() = default;
    // `context` is an engine object the output may associate with the message; it may be null.
    virtual void Log(std::string_view message, uint32_t priority, Severity severity,
                     const platform::Object* context) = 0;
    virtual void Log(std::string_view message, uint32_t priority, Severity severity) = 0;
};

}  // namespace Tessaril::FilteredLogger
