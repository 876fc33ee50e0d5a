#pragma once
// The log where the sandbox SDKs record what they were asked: analytics.db (SQLite) in the data folder, one row per
// event with its time, sink ("gameanalytics", "firebase", ...), name and parameters as JSON text, so a person (or
// a test) can look at what the game reported. In memory when no data folder was chosen (tests).
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/storage/SqliteDatabase.h"
#include "platform/storage/WalCheckpointer.h"

namespace platform {

class AnalyticsRecorder {
public:
    static constexpr const char* kFileName = "analytics.db";

    struct Row {
        int64_t id = 0;     // order of recording
        std::string time;   // UTC, ISO 8601 with milliseconds ("2024-05-01T12:00:00.250Z")
        int64_t frame = 0;  // the engine's frame count when it was recorded
        std::string sink;
        std::string name;
        nlohmann::json params;  // an object; a stored text that is not JSON comes back as a string
    };

    // analytics.db in the current context's data folder when one was chosen, else in memory. Decided when the
    // context first creates the recorder, so the app sets the data folder before any SDK records.
    AnalyticsRecorder();
    // The given file (created, or recovered as the key-value store is); an empty path means in memory.
    explicit AnalyticsRecorder(const std::filesystem::path& file);
    ~AnalyticsRecorder();
    AnalyticsRecorder(const AnalyticsRecorder&) = delete;
    AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

    // Appends one row; returns false (logged) when it could not be stored. `params` should be an object; null
    // is stored as {}.
    bool Record(std::string_view sink, std::string_view name, const nlohmann::json& params = nlohmann::json::object());

    // Rows in recording order: of one sink (all when empty), optionally of one event name.
    std::vector<Row> Rows(std::string_view sink = {}, std::optional<std::string_view> name = std::nullopt) const;
    int64_t Count(std::string_view sink, std::optional<std::string_view> name = std::nullopt) const;

    bool persistent() const { return !file_.empty(); }
    const std::filesystem::path& file() const { return file_; }

private:
    void Open(const std::filesystem::path& file);

    mutable std::mutex mutex_;  // SDK callbacks may come from worker threads
    SqliteDatabase db_;
    SqliteDatabase::Statement insert_;
    WalCheckpointer checkpointer_;
    std::filesystem::path file_;
};

}  // namespace platform
