/*
 * Stores events as rows of an SQLite table and reads them back filtered by sink and name. Both
 * constructors go through Open, which settles on a file or on memory and prepares the insert
 * statement that Record reuses. Record, Rows and Count take the same mutex, so calls from several
 * threads use the shared connection one at a time. The file path is kept only when that file was
 * opened; an empty one marks a log in memory.
 */
#include "platform/sdk/AnalyticsRecorder.h"

#include <sqlite3.h>
#include <sys/time.h>

#include <ctime>

#include "platform/app/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"

namespace platform {

namespace {

// The last SELECT returns no rows but names the columns, so it fails on an existing table that
// lacks one, which CREATE TABLE IF NOT EXISTS would pass over.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY, time TEXT NOT NULL, frame INTEGER NOT NULL,"
    " sink TEXT NOT NULL, name TEXT NOT NULL, params TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS events_by_sink ON events(sink, name);"
    "SELECT id, time, frame, sink, name, params FROM events LIMIT 0;";

std::string UtcNow() {
    timeval now{};
    gettimeofday(&now, nullptr);
    std::tm utc{};
    gmtime_r(&now.tv_sec, &utc);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &utc);
    // Milliseconds are cut, not rounded: 250999 microseconds give ".250Z".
    std::snprintf(buf + n, sizeof buf - n, ".%03dZ", static_cast<int>(now.tv_usec / 1000));
    return buf;
}

}  // namespace

AnalyticsRecorder::AnalyticsRecorder() {
    Open(Application::HasDataDirectory() ? Application::persistentDataPath() / kFileName : std::filesystem::path());
}

AnalyticsRecorder::AnalyticsRecorder(const std::filesystem::path& file) { Open(file); }

void AnalyticsRecorder::Open(const std::filesystem::path& file) {
    SqliteDatabase::OpenOptions options;
    options.schema = kSchema;
    if (!file.empty()) {
        options.autoCheckpoint = false;
        if (auto db = SqliteDatabase::OpenWithRecovery(file, options)) {
            db_ = std::move(*db);
            file_ = file;
        } else {
            Debug::LogError("Analytics log " + file.string() + " is not available; this run records in memory");
        }
    }
    // Reached with the database closed when no path was given or the file could not be opened.
    if (!db_.open()) db_ = SqliteDatabase::OpenInMemory(options);
    insert_ = db_.Prepare("INSERT INTO events(time, frame, sink, name, params) VALUES(?1, ?2, ?3, ?4, ?5)");
    // With automatic checkpoints off, the checkpointer has to move the write-ahead log into the
    // database; if it does not start, SQLite does so itself once the log reaches 1000 pages.
    if (!file_.empty() && !checkpointer_.Start(file_, db_.handle())) sqlite3_wal_autocheckpoint(db_.handle(), 1000);
}

// The order matters: the checkpointer stops using the database first, and the prepared statement
// goes before the connection it belongs to. The last checkpoint then copies the log into the file
// and cuts it to zero length.
AnalyticsRecorder::~AnalyticsRecorder() {
    checkpointer_.Stop();
    insert_ = {};
    if (db_.open() && !file_.empty())
        sqlite3_wal_checkpoint_v2(db_.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    db_.Close();
}

bool AnalyticsRecorder::Record(std::string_view sink, std::string_view name, const nlohmann::json& params) {
    // Invalid UTF-8 in a string is replaced instead of making dump throw. The text is built before
    // the lock, so other threads do not wait for it.
    const std::string text =
        params.is_null() ? std::string("{}") : params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    EngineContext* ctx = EngineContext::TryCurrent();
    // An event recorded where no engine context is current gets frame 0.
    const int64_t frame = ctx ? ctx->time().frameCount : 0;
    // The lock covers binding and running together, since two threads would otherwise mix their
    // values in the one insert statement.
    std::lock_guard lock(mutex_);
    insert_.Bind(1, std::string_view(UtcNow()));
    insert_.Bind(2, frame);
    insert_.Bind(3, sink);
    insert_.Bind(4, name);
    insert_.Bind(5, std::string_view(text));
    if (insert_.Run() == SQLITE_DONE) return true;
    Debug::LogError("Analytics log: the event \"" + std::string(name) + "\" of " + std::string(sink) +
                    " was not recorded: " + db_.LastError());
    return false;
}

std::vector<AnalyticsRecorder::Row> AnalyticsRecorder::Rows(std::string_view sink,
                                                            std::optional<std::string_view> name) const {
    std::lock_guard lock(mutex_);
    SqliteDatabase::Statement select = db_.Prepare(
        "SELECT id, time, frame, sink, name, params FROM events"
        " WHERE (?1 = '' OR sink = ?1) AND (?2 IS NULL OR name = ?2) ORDER BY id");
    select.Bind(1, sink);
    if (name)
        select.Bind(2, *name);
    else
        select.BindNull(2);
    // A missing name was bound as NULL, which makes the second condition true for any row.
    std::vector<Row> rows;
    while (select.Step() == SQLITE_ROW) {
        Row row;
        row.id = select.ColumnInt(0);
        row.time = select.ColumnText(1);
        row.frame = select.ColumnInt(2);
        row.sink = select.ColumnText(3);
        row.name = select.ColumnText(4);
        std::string params = select.ColumnText(5);
        // Parsing without exceptions gives a discarded value for bad text, and the row then
        // carries the raw text as a JSON string.
        row.params = nlohmann::json::parse(params, nullptr, false);
        if (row.params.is_discarded()) row.params = params;
        rows.push_back(std::move(row));
    }
    return rows;
}

int64_t AnalyticsRecorder::Count(std::string_view sink, std::optional<std::string_view> name) const {
    std::lock_guard lock(mutex_);
    SqliteDatabase::Statement count =
        db_.Prepare("SELECT COUNT(*) FROM events WHERE (?1 = '' OR sink = ?1) AND (?2 IS NULL OR name = ?2)");
    count.Bind(1, sink);
    if (name)
        count.Bind(2, *name);
    else
        count.BindNull(2);
    // COUNT(*) gives a row even when nothing matches, so having no row means the query failed.
    return count.Step() == SQLITE_ROW ? count.ColumnInt(0) : 0;
}

}  // namespace platform
