#pragma once
// The key-value store's SQLite backend: one table, prepared statements, one autocommit statement per write in WAL
// mode (a batch of the store: one transaction), and checkpoints on a thread of their own (WalCheckpointer) so a
// write waits for one only when writes that never pause would otherwise let the log grow without end.
#include <filesystem>
#include <memory>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SqliteDatabase.h"
#include "platform/storage/WalCheckpointer.h"

namespace platform {

class SqliteKeyValueBackend : public KeyValueStore::Backend {
public:
    // The table of every store file; also what the benchmark's bare upsert runs against.
    static constexpr const char* kSchema =
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID;"
        "SELECT key, type, value FROM prefs LIMIT 0;";
    static constexpr const char* kUpsert =
        "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

    // Opens (or recovers, see SqliteDatabase::OpenWithRecovery) the store file; null when no file can be made.
    static std::unique_ptr<SqliteKeyValueBackend> Open(const std::filesystem::path& file);
    // Opens the file as it is, without recovery (see SqliteDatabase::OpenAsIs); null with the problem told.
    static std::unique_ptr<SqliteKeyValueBackend> OpenAsIs(const std::filesystem::path& file,
                                                           KeyValueStore::OpenProblem& problem, std::string& error);
    ~SqliteKeyValueBackend() override;

    std::vector<std::pair<std::string, KeyValueStore::Value>> LoadAll() override;
    bool Put(std::string_view key, const KeyValueStore::Value& value) override;
    bool Erase(std::string_view key) override;
    bool EraseAll() override;
    bool PutAll(bool eraseAllFirst, const std::vector<KeyValueStore::Change>& changes) override;
    void Flush() override;
    void Close() override;
    std::string Describe() const override;

    const WalCheckpointer& checkpointer() const { return checkpointer_; }

private:
    explicit SqliteKeyValueBackend(SqliteDatabase db);
    // The writes themselves, for callers that already hold the checkpointer's write gate.
    bool Upsert(std::string_view key, const KeyValueStore::Value& value);
    bool Delete(std::string_view key);
    bool DeleteAll();

    SqliteDatabase db_;
    SqliteDatabase::Statement upsert_;
    SqliteDatabase::Statement erase_;
    SqliteDatabase::Statement eraseAll_;
    SqliteDatabase::Statement begin_;
    SqliteDatabase::Statement commit_;
    SqliteDatabase::Statement rollback_;
    WalCheckpointer checkpointer_;
    std::filesystem::path file_;
};

}  // namespace platform
