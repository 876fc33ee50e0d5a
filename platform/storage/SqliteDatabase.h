#pragma once
// A SQLite connection with prepared statements, and the recovery rule shared by every database file of the engine
// (the key-value store, the analytics log): a damaged file (not a database, corrupt, a foreign layout) is moved aside
// under a timestamped name, an error is logged, and a fresh database is started in its place. A file that cannot be
// opened now (disk full, no permission, locked) is left untouched. Nothing is overwritten.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteDatabase {
public:
    // A prepared statement. Bind, Step, read columns; Reset before the next use. Binding takes copies of text, so
    // arguments may be temporaries.
    class Statement {
    public:
        Statement() = default;
        Statement(sqlite3* db, std::string_view sql);
        ~Statement();
        Statement(Statement&& o) noexcept;
        Statement& operator=(Statement&& o) noexcept;
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;

        bool valid() const { return stmt_ != nullptr; }
        sqlite3_stmt* get() const { return stmt_; }

        // Parameters are numbered from 1, as SQLite numbers them.
        void Bind(int index, int64_t value);
        void Bind(int index, double value);
        void Bind(int index, std::string_view text);
        void BindNull(int index);

        // One step: SQLITE_ROW, SQLITE_DONE or an error code.
        int Step();
        // Runs the statement to completion and resets it; returns SQLITE_DONE or the error code.
        int Run();
        void Reset();

        int ColumnType(int column) const;
        int64_t ColumnInt(int column) const;
        double ColumnDouble(int column) const;
        std::string ColumnText(int column) const;

    private:
        sqlite3_stmt* stmt_ = nullptr;
    };

    struct OpenOptions {
        bool wal = true;             // WAL journal: a commit is one append, and readers never block the writer
        bool autoCheckpoint = true;  // false: the owner checkpoints (from another thread, say)
        int busyTimeoutMs = 2000;    // how long a statement waits for another connection's lock
        // Run on every opened file before it is accepted; SQL that fails marks the file unusable (for instance the
        // CREATE TABLE of the schema). May be empty.
        std::string schema;
    };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(SqliteDatabase&& o) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& o) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Why a file could not be used: damaged (its bytes are wrong: moving it aside is the cure) or unavailable now
    // (the disk is full, permissions, another process holds it: the file may be perfectly good).
    enum class Problem : uint8_t { None, Damaged, Unavailable };

    // Opens `file`, checks it and applies the schema. A damaged file (not a database, corrupt, a foreign layout,
    // a directory in its place) is moved aside and a fresh one is created; the move and the reason are logged as an
    // error. A file that is unavailable now is left alone and logged. Returns an empty optional when no database
    // could be opened or made at that place (unavailable, or the folder cannot be written).
    static std::optional<SqliteDatabase> OpenWithRecovery(const std::filesystem::path& file,
                                                          const OpenOptions& options);
    // Opens and checks `file` without any recovery; an empty optional with `problem` and `error` filled when it
    // cannot be used as it is.
    static std::optional<SqliteDatabase> OpenAsIs(const std::filesystem::path& file, const OpenOptions& options,
                                                  Problem& problem, std::string& error);
    // An in-memory database (tests, and the fallback when no file can be made).
    static SqliteDatabase OpenInMemory(const OpenOptions& options);

    // Moves `file` and its -wal, -shm and -overflow (the key-value store's) companions to
    // "<file>.corrupt-YYYYMMDD-HHMMSS" (with a counter when that name is taken). Returns the new path of the main file,
    // or empty when nothing could be moved.
    static std::filesystem::path MoveAside(const std::filesystem::path& file);

    bool open() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    const std::filesystem::path& file() const { return file_; }

    Statement Prepare(std::string_view sql) const { return Statement(db_, sql); }
    // Runs SQL without results (pragmas, schema). Returns the SQLite result code.
    int Exec(std::string_view sql) const;
    std::string LastError() const;

    void Close();

private:
    // Opens and checks without any recovery; fills `error` and returns false when the file is unusable.
    bool TryOpen(const std::filesystem::path& file, const OpenOptions& options, int& code, std::string& error);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
};

}  // namespace platform
