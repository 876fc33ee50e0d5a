/*
 * Keeps the process-wide list of output classes behind one mutex. Table() builds it on first use
 * with the two built-in outputs already in it, so Find and Register work even while static objects
 * of other files are still being initialised. Both look names up through FindLocked, an exact,
 * case-sensitive match.
 */
#include "framework/core/LoggerOutputType.h"

#include <deque>
#include <mutex>

#include "framework/core/ConsoleOutput.h"
#include "framework/core/EngineConsoleOutput.h"

namespace Tessaril::FilteredLogger {

namespace {
// A table of classes, process-wide like the classes themselves. Entries are never removed, so pointers to them
// stay valid; a deque keeps them in place while it grows.
struct OutputTypeTable {
    std::mutex mutex;
    std::deque<LoggerOutputType> types;

    OutputTypeTable() {
        types.push_back({"Tessaril.FilteredLogger.EngineConsoleOutput",
                         [] { return std::shared_ptr<ILoggerOutput>(std::make_shared<EngineConsoleOutput>()); }});
        types.push_back({"Tessaril.FilteredLogger.ConsoleOutput",
                         [] { return std::shared_ptr<ILoggerOutput>(std::make_shared<ConsoleOutput>()); }});
    }
    // The caller must hold the mutex, which is not recursive and so is not taken here.
    LoggerOutputType* FindLocked(std::string_view name) {
        for (auto& t : types)
            if (t.fullName == name) return &t;
        return nullptr;
    }
};
OutputTypeTable& Table() {
    static OutputTypeTable table;
    return table;
}
}  // namespace

const LoggerOutputType* LoggerOutputType::Find(std::string_view fullName) {
    OutputTypeTable& t = Table();
    std::lock_guard lock(t.mutex);
    return t.FindLocked(fullName);
}

const LoggerOutputType* LoggerOutputType::Register(std::string fullName,
                                                   std::function<std::shared_ptr<ILoggerOutput>()> create) {
    OutputTypeTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (LoggerOutputType* existing = t.FindLocked(fullName)) {
        // Replaced in place, so pointers handed out earlier see the new factory and the name stays
        // unique.
        existing->create = std::move(create);
        return existing;
    }
    t.types.push_back({std::move(fullName), std::move(create)});
    return &t.types.back();
}

}  // namespace Tessaril::FilteredLogger
