/*
 * Passes each event-style call on to Log with the caller's own source location, so generated
 * categories name that caller rather than this wrapper.
 */
#include "framework/core/LogEvents.h"

#include "framework/core/Log.h"

namespace Tessaril::FilteredLogger {

void LogEvents::Info(std::string_view message, const std::source_location& where) { Log::Info(message, where); }
void LogEvents::Warning(std::string_view message, const std::source_location& where) { Log::Warning(message, where); }
void LogEvents::Error(std::string_view message, const std::source_location& where) { Log::Error(message, where); }

}  // namespace Tessaril::FilteredLogger
