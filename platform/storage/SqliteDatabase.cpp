/*
 * Owns a SQLite connection and its prepared statements through move-only types, and opens
 * databases so that one is handed out as usable only after its checks and schema succeed. The
 * three ways of opening share TryOpen, which reports failure as a SQLite result code and a
 * message. OpenWithRecovery reads that code to decide between leaving the file alone and moving it
 * aside for a second try, while OpenAsIs only translates it into a Problem. Statements hold a bare
 * pointer tied to the connection, so their owners should release them before Close.
 */
#include "platform/storage/SqliteDatabase.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/core/Debug.h"

namespace platform {

namespace fs = std::filesystem;

// ---- Statement ----

SqliteDatabase::Statement::Statement(sqlite3* db, std::string_view sql) {
    // With no connection, or SQL that does not compile, the statement stays empty: valid() is
    // false, and Step and Run return SQLITE_MISUSE.
    if (!db) return;
    // The length is passed explicitly because a string_view need not end in a null byte.
    // PERSISTENT tells SQLite that the statement will be kept and reused.
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
}

SqliteDatabase::Statement::~Statement() { sqlite3_finalize(stmt_); }

SqliteDatabase::Statement::Statement(Statement&& o) noexcept : stmt_(std::exchange(o.stmt_, nullptr)) {}

SqliteDatabase::Statement& SqliteDatabase::Statement::operator=(Statement&& o) noexcept {
    // Without this test a self-move would finalise the statement and then store the dead pointer
    // again.
    if (this != &o) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(o.stmt_, nullptr);
    }
    return *this;
}

void SqliteDatabase::Statement::Bind(int index, int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
void SqliteDatabase::Statement::Bind(int index, double value) { sqlite3_bind_double(stmt_, index, value); }
void SqliteDatabase::Statement::Bind(int index, std::string_view text) {
    // An empty view may have no data pointer, which SQLite would bind as NULL rather than as empty text.
    sqlite3_bind_text64(stmt_, index, text.data() ? text.data() : "", text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}
void SqliteDatabase::Statement::BindNull(int index) { sqlite3_bind_null(stmt_, index); }

int SqliteDatabase::Statement::Step() { return stmt_ ? sqlite3_step(stmt_) : SQLITE_MISUSE; }

// Rows are discarded, so this suits writes and transaction commands. The code returned is that of
// the last step, taken before the reset; the reset ends the statement's hold on the database but
// keeps its bound values.
int SqliteDatabase::Statement::Run() {
    if (!stmt_) return SQLITE_MISUSE;
    int rc;
    while ((rc = sqlite3_step(stmt_)) == SQLITE_ROW) {
    }
    sqlite3_reset(stmt_);
    return rc;
}

void SqliteDatabase::Statement::Reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

int SqliteDatabase::Statement::ColumnType(int column) const { return sqlite3_column_type(stmt_, column); }
int64_t SqliteDatabase::Statement::ColumnInt(int column) const { return sqlite3_column_int64(stmt_, column); }
double SqliteDatabase::Statement::ColumnDouble(int column) const { return sqlite3_column_double(stmt_, column); }
std::string SqliteDatabase::Statement::ColumnText(int column) const {
    // The text is fetched before its byte count, since fetching may convert the value to UTF-8 and
    // change its length. The count also preserves null bytes inside the text; a NULL column
    // becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
}

// ---- Database ----

SqliteDatabase::~SqliteDatabase() { Close(); }

// The source is left with a null handle, so its destructor closes nothing.
SqliteDatabase::SqliteDatabase(SqliteDatabase&& o) noexcept
    : db_(std::exchange(o.db_, nullptr)), file_(std::move(o.file_)) {}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& o) noexcept {
    if (this != &o) {
        Close();
        db_ = std::exchange(o.db_, nullptr);
        file_ = std::move(o.file_);
    }
    return *this;
}

void SqliteDatabase::Close() {
    if (db_) {
        // Statements belong to their owners, who finalise them first; close_v2 copes if one is still alive.
        sqlite3_close_v2(db_);
        // Clearing the handle makes a second Close, such as the destructor's, do nothing.
        db_ = nullptr;
    }
}

int SqliteDatabase::Exec(std::string_view sql) const {
    if (!db_) return SQLITE_MISUSE;
    // sqlite3_exec needs a null-terminated string, which a view does not promise.
    std::string text(sql);
    return sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
}

std::string SqliteDatabase::LastError() const { return db_ ? sqlite3_errmsg(db_) : "no database"; }

namespace {

// Runs a pragma or query that yields one text row and returns that text (or the error through `code`).
std::string QueryText(sqlite3* db, const char* sql, int& code) {
    // Only the first row is read. A statement that yields no row, or a NULL, gives empty text with
    // SQLITE_OK, so callers compare the code with SQLITE_OK and then judge the text.
    sqlite3_stmt* stmt = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    std::string result;
    if (code == SQLITE_OK) {
        code = sqlite3_step(stmt);
        if (code == SQLITE_ROW) {
            if (const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) result = t;
            code = SQLITE_OK;
        } else if (code == SQLITE_DONE) {
            code = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return result;
}

// The low byte of an extended result code is its primary code: SQLITE_BUSY_SNAPSHOT is 517, and
// 517 & 0xff is 5, SQLITE_BUSY.
bool IsBusy(int code) { return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED; }

// Only bytes that are plainly wrong count as damage; every other failure (full disk, permissions, I/O errors,
// locks, memory) may pass, and moving a good save aside for it would lose it.
SqliteDatabase::Problem Classify(const fs::path& file, int code) {
    // A directory is tested first because SQLite reports it as a failure to open, which the switch
    // would call Unavailable. symlink_status does not follow links, so a link to a directory is
    // not caught here.
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(file, ec))) return SqliteDatabase::Problem::Damaged;
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_SCHEMA:
        case SQLITE_ERROR:  // the schema does not apply: the file holds someone else's tables
            return SqliteDatabase::Problem::Damaged;
        default:
            return SqliteDatabase::Problem::Unavailable;
    }
}

}  // namespace

// On failure the connection is closed again, and `code` keeps the reason for IsBusy and Classify;
// where a check fails without a SQLite error, a code is chosen to steer them.
bool SqliteDatabase::TryOpen(const fs::path& file, const OpenOptions& options, int& code, std::string& error) {
    Close();
    const bool memory = file.empty();
    const std::string name = memory ? std::string(":memory:") : file.string();
    // NOMUTEX leaves out SQLite's own lock on the connection, so callers must not use it from two
    // threads at once.
    code =
        sqlite3_open_v2(name.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The message is copied before Close, which gives up the handle it comes from.
    auto fail = [&](std::string what) {
        error = std::move(what);
        if (db_) error += std::string(": ") + sqlite3_errmsg(db_);
        Close();
        return false;
    };
    if (code != SQLITE_OK) return fail("cannot open");
    file_ = file;
    sqlite3_busy_timeout(db_, options.busyTimeoutMs);
    // SQLite may fall back to a read-only connection when the file cannot be written. READONLY is
    // classed as Unavailable, so the file stays in place.
    if (!memory && sqlite3_db_readonly(db_, "main") == 1) {
        code = SQLITE_READONLY;
        return fail("opened read-only");
    }
    if (!memory && options.wal) {
        std::string mode = QueryText(db_, "PRAGMA journal_mode=WAL", code);
        if (code != SQLITE_OK) return fail("cannot read the file");
        if (mode != "wal") {
            code = SQLITE_CANTOPEN;
            return fail("cannot switch to the WAL journal (got \"" + mode + "\")");
        }
        // In WAL mode a commit that returned survives the death of the process (it is in the OS's hands); only a
        // power cut may lose the last commits, and Flush covers that with a checkpoint.
        if ((code = Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail("cannot set synchronous");
    }
    if (!options.autoCheckpoint) sqlite3_wal_autocheckpoint(db_, 0);
    // A sound file gives the single row "ok"; otherwise the first row describes a problem, and
    // CORRUPT makes Classify answer Damaged.
    std::string check = QueryText(db_, "PRAGMA quick_check", code);
    if (code != SQLITE_OK) return fail("cannot check the file");
    if (check != "ok") {
        code = SQLITE_CORRUPT;
        return fail("the file is corrupt (" + check + ")");
    }
    // This runs at every opening, so the schema has to succeed on a file that already has its
    // tables. A plain SQLITE_ERROR here is classed as Damaged, and OpenWithRecovery would move the
    // file aside.
    if (!options.schema.empty()) {
        if ((code = Exec(options.schema)) != SQLITE_OK) return fail("the schema does not apply");
    }
    code = SQLITE_OK;
    return true;
}

std::optional<SqliteDatabase> SqliteDatabase::OpenWithRecovery(const fs::path& file, const OpenOptions& options) {
    // A failure to make the folder is not examined here; it shows when the open fails.
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);

    SqliteDatabase db;
    int code = SQLITE_OK;
    std::string error;
    if (db.TryOpen(file, options, code, error)) return db;

    if (IsBusy(code)) {
        Debug::LogError("Database " + file.string() + " is in use by another process (" + error +
                        "); it is left as it is");
        return std::nullopt;
    }
    std::error_code existsError;
    // Not following links means a dangling link still counts as existing.
    const bool exists = fs::exists(fs::symlink_status(file, existsError));
    if (!exists) {
        Debug::LogError("Database " + file.string() + " cannot be created (" + error + ")");
        return std::nullopt;
    }
    if (Classify(file, code) != Problem::Damaged) {
        Debug::LogError("Database " + file.string() + " cannot be opened now (" + error + "); it is left untouched");
        return std::nullopt;
    }
    fs::path aside = MoveAside(file);
    if (aside.empty()) {
        Debug::LogError("Database " + file.string() + " is unusable (" + error +
                        ") and could not be moved aside; it is left as it is");
        return std::nullopt;
    }
    Debug::LogError("Database " + file.string() + " is unusable (" + error + "); moved it aside to " + aside.string() +
                    " and started a fresh one");
    // TryOpen can be repeated on the same object because it begins with Close. There is no third
    // try.
    if (db.TryOpen(file, options, code, error)) return db;
    Debug::LogError("Database " + file.string() + " cannot be created (" + error + ")");
    return std::nullopt;
}

// Nothing is moved or logged here, but the journal mode and the schema are still applied, and a
// missing file is created.
std::optional<SqliteDatabase> SqliteDatabase::OpenAsIs(const fs::path& file, const OpenOptions& options,
                                                       Problem& problem, std::string& error) {
    SqliteDatabase db;
    int code = SQLITE_OK;
    problem = Problem::None;
    if (db.TryOpen(file, options, code, error)) return db;
    problem = IsBusy(code) ? Problem::Unavailable : Classify(file, code);
    return std::nullopt;
}

// On failure the returned object is closed, so callers can test open().
SqliteDatabase SqliteDatabase::OpenInMemory(const OpenOptions& options) {
    SqliteDatabase db;
    int code = SQLITE_OK;
    std::string error;
    if (!db.TryOpen({}, options, code, error)) Debug::LogError("In-memory database failed: " + error);
    return db;
}

namespace {

// Renames without ever replacing an existing file.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
    // The kernel checks the target and renames in one step, leaving no gap for another process. On
    // failure errno tells MoveAside whether the name was taken.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing target, which keeps the promise.
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0;
    return false;
}

// Local time to the second, so two moves within one second get the same text; MoveAside's counter
// separates them.
std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

}  // namespace

fs::path SqliteDatabase::MoveAside(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + Timestamp();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // For "a.db" the names tried are "a.db.corrupt-<time>", then the same with "-1", "-2" and
        // so on up to "-999".
        fs::path target = attempt == 0 ? fs::path(base) : fs::path(base + "-" + std::to_string(attempt));
        std::error_code ec;
        // The companions must not land on someone else's files either, so the whole name set has to be free.
        if (fs::exists(fs::symlink_status(target, ec)) ||
            fs::exists(fs::symlink_status(target.string() + "-wal", ec)) ||
            fs::exists(fs::symlink_status(target.string() + "-shm", ec)) ||
            fs::exists(fs::symlink_status(target.string() + "-overflow", ec)))
            continue;
        // The name may have been taken since the test above: EEXIST moves on to the next one,
        // while any other error would recur and ends the search.
        if (!RenameNoReplace(file, target)) {
            if (errno == EEXIST) continue;
            return {};
        }
        // The companions take the new main name plus their suffix, so SQLite still finds the log
        // beside its database. An overflow file left behind would be read into the fresh store.
        for (const char* suffix : {"-wal", "-shm", "-overflow"}) {
            fs::path companion = file.string() + suffix;
            if (fs::exists(fs::symlink_status(companion, ec))) RenameNoReplace(companion, target.string() + suffix);
        }
        return target;
    }
    return {};
}

}  // namespace platform
