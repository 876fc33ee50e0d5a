/*
 * Prints log messages to standard output, passing the context overload on to the plain one.
 */
#include "framework/core/ConsoleOutput.h"

#include <cstdio>
#include <string>

namespace Tessaril::FilteredLogger {

void ConsoleOutput::Log(std::string_view message, uint32_t priority, Severity severity, const platform::Object*) {
    Log(message, priority, severity);
}

void ConsoleOutput::Log(std::string_view message, uint32_t, Severity severity) {
    // Exactly one of the three severities must be given; other values print nothing.
    if (severity != Severity::Info && severity != Severity::Warning && severity != Severity::Error) return;
    std::string line;
    line.reserve(message.size() + 1);
    line.append(message).push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
    // Flushed per line, so a later crash does not lose it.
    std::fflush(stdout);
}

}  // namespace Tessaril::FilteredLogger
