/*
 * Sends each log entry to stderr, if enabled, and then to the registered sinks in the order they
 * were added. One process-wide table holds the sinks, and its mutex guards every access.
 * LogCapture is a sink that keeps copies of the entries for as long as it lives.
 */
#include "platform/core/Debug.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace platform {

namespace {
struct SinkTable {
    std::mutex mutex;  // log calls may come from worker threads
    std::vector<std::pair<int, Debug::Sink>> sinks;
    int nextId = 1;
    bool printToStderr = true;
};
SinkTable& Table() {
    static SinkTable table;
    return table;
}
}  // namespace

std::string_view Debug::TypeName(LogType type) {
    switch (type) {
        case LogType::Log:
            return "Info";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Exception:
            return "Exception";
    }
    // Reached only by a value outside the enumerators.
    return "Info";
}

// The lock is held while sinks run and is not recursive, so a sink must not log or change the sink
// table itself.
void Debug::Write(LogType type, std::string_view message, const Object* context) {
    SinkTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (t.printToStderr) {
        // The explicit lengths are needed because a string_view need not end in a null character.
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(TypeName(type).size()), TypeName(type).data(),
                     static_cast<int>(message.size()), message.data());
    }
    LogEntry entry{type, message, context};
    for (auto& [id, sink] : t.sinks) sink(entry);
}

void Debug::Log(std::string_view m, const Object* c) { Write(LogType::Log, m, c); }
void Debug::LogWarning(std::string_view m, const Object* c) { Write(LogType::Warning, m, c); }
void Debug::LogError(std::string_view m, const Object* c) { Write(LogType::Error, m, c); }
void Debug::LogException(std::string_view m, const Object* c) { Write(LogType::Exception, m, c); }

int Debug::AddSink(Sink sink) {
    SinkTable& t = Table();
    std::lock_guard lock(t.mutex);
    // Ids only count up and are not reused, so removing an old id cannot hit a newer sink.
    int id = t.nextId++;
    t.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Debug::RemoveSink(int id) {
    SinkTable& t = Table();
    std::lock_guard lock(t.mutex);
    std::erase_if(t.sinks, [id](const auto& p) { return p.first == id; });
}

void Debug::SetPrintToStderr(bool enabled) {
    SinkTable& t = Table();
    std::lock_guard lock(t.mutex);
    t.printToStderr = enabled;
}

LogCapture::LogCapture() {
    // The text is copied because the entry only views the caller's message. The sink holds this
    // object's address, which is why captures cannot be copied.
    sink_ = Debug::AddSink([this](const LogEntry& e) { entries_.push_back({e.type, std::string(e.message)}); });
}

// Removal waits for the table's lock, so no Write is still using this sink when the entries are
// freed.
LogCapture::~LogCapture() { Debug::RemoveSink(sink_); }

bool LogCapture::Contains(std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.message.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Contains(LogType type, std::string_view fragment) const {
    for (const auto& e : entries_)
        if (e.type == type && e.message.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(LogType type) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : entries_) n += e.type == type;
    return n;
}

}  // namespace platform
