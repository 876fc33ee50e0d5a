#pragma once
// The engine's log stream: info, warning, error and exception entries with an optional context object.
// Sinks (stderr, the log file, the framework's engine-console output, tests) subscribe to it.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Object;

enum class LogType { Log = 0, Warning = 1, Error = 2, Exception = 3 };

struct LogEntry {
    LogType type;
    std::string_view message;
    const Object* context;  // may be null; valid only during the call
};

class Debug {
public:
    using Sink = std::function<void(const LogEntry&)>;

    static void Log(std::string_view message, const Object* context = nullptr);
    static void LogWarning(std::string_view message, const Object* context = nullptr);
    static void LogError(std::string_view message, const Object* context = nullptr);
    static void LogException(std::string_view message, const Object* context = nullptr);
    static void Write(LogType type, std::string_view message, const Object* context = nullptr);

    // Adds a sink for every entry; returns an id for RemoveSink. Sinks are process-wide (the log outlives scenes
    // and engine contexts); a sink may not add or remove sinks from inside the call.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
    // Whether entries are also printed to stderr (on by default; tests switch it off to keep their output clean).
    static void SetPrintToStderr(bool enabled);

    static std::string_view TypeName(LogType type);
};

// Captures log entries while alive; for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Entry {
        LogType type;
        std::string message;
    };
    const std::vector<Entry>& entries() const { return entries_; }
    bool Contains(std::string_view fragment) const;
    bool Contains(LogType type, std::string_view fragment) const;
    int Count(LogType type) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    int sink_ = -1;
};

}  // namespace platform
