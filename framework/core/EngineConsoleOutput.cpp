/*
 * Maps each severity to a platform log type and writes the message to the engine console. Priority
 * has no effect on what is written.
 */
#include "framework/core/EngineConsoleOutput.h"

#include "platform/core/Debug.h"

namespace Tessaril::FilteredLogger {

namespace {
// Leaves type unset when it returns false, so callers must check the result before using it.
// Combined severity bits match no case and return false.
bool ToLogType(Severity severity, platform::LogType& type) {
    switch (severity) {
        case Severity::Error:
            type = platform::LogType::Error;
            return true;
        case Severity::Warning:
            type = platform::LogType::Warning;
            return true;
        case Severity::Info:
            type = platform::LogType::Log;
            return true;
        default:
            return false;
    }
}
}  // namespace

void EngineConsoleOutput::Log(std::string_view message, uint32_t priority, Severity severity,
                              const platform::Object* context) {
    // A null context goes to the overload that writes without an object.
    if (!context) {
        Log(message, priority, severity);
        return;
    }
    platform::LogType type;
    if (ToLogType(severity, type)) platform::Debug::Write(type, message, context);
}

void EngineConsoleOutput::Log(std::string_view message, uint32_t, Severity severity) {
    platform::LogType type;
    if (ToLogType(severity, type)) platform::Debug::Write(type, message);
}

}  // namespace Tessaril::FilteredLogger
