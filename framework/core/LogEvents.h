#pragma once
// Log calls for code that raises log lines as events (a handler bound to an event): each is the facade call of
// the same name.
#include <source_location>
#include <string_view>

namespace Tessaril::FilteredLogger {

class LogEvents {
public:
    static void Info(std::string_view message, const std::source_location& where = std::source_location::current());
    static void Warning(std::string_view message, const std::source_location& where = std::source_location::current());
    static void Error(std::string_view message, const std::source_location& where = std::source_location::current());
};

}  // namespace Tessaril::FilteredLogger
