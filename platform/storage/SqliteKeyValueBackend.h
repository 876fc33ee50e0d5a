#pragma once
// The key-value store's SQLite backend: one table, prepared statements, one autocommit statement per write in WAL
// mode (a batch of the store: one transaction), and checkpoints on a thread of their own (WalCheckpointer). While
// the checkpoints' thread holds the write gate (through a checkpoint and the restart of the log), writes go to the
// overflow file (OverflowLog) and are folded into the database by the next write that gets the gate, so no
// write waits for a checkpoint's disk syncs.
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/storage/KeyValueStore.h"
#include "platform/storage/OverflowLog.h"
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

    // Past this many bytes held in the overflow file, a write waits for the checkpoint instead.
    static constexpr int64_t kOverflowLimit = 4 << 20;
    // The overflow file's last record folded into the database (see OverflowLog).
    static constexpr const char* kFoldedSchema =
        "CREATE TABLE IF NOT EXISTS overflow_folded(id INTEGER PRIMARY KEY CHECK (id = 0), last INTEGER NOT NULL)";
    static constexpr const char* kMarkFolded = "INSERT OR REPLACE INTO overflow_folded(id, last) VALUES(0, ?1)";
    static constexpr const char* kSelectFolded = "SELECT last FROM overflow_folded WHERE id = 0";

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
    // Tests and benchmarks hold its write gate to stand for a checkpoint.
    WalCheckpointer& checkpointer() { return checkpointer_; }
    // Whether the overflow file holds writes not yet folded into the database.
    bool holding() const { return held_.eraseAllFirst || !held_.changes.empty(); }

private:
    SqliteKeyValueBackend(SqliteDatabase db, bool asIs);
    // Runs `direct` (the write itself) with the write gate held, first folding in what the overflow file holds;
    // while a checkpoint holds the gate, or when the held records cannot be folded in yet, stores
    // `makeRecord()` in the overflow file instead.
    template <class Direct, class MakeRecord>
    bool Write(Direct&& direct, MakeRecord&& makeRecord);
    // Adds a record to the overflow file and to held_.
    bool Hold(OverflowLog::Record record);
    // Adds a record's effect to held_.
    void Combine(const OverflowLog::Record& record);
    // Folds held_ into the database in one transaction and empties the overflow file; with the gate held.
    bool FoldHeld();
    bool Apply(bool eraseAllFirst, const std::vector<KeyValueStore::Change>& changes);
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
    SqliteDatabase::Statement markFolded_;
    WalCheckpointer checkpointer_;
    std::filesystem::path file_;
    OverflowLog overflow_;
    // What the overflow file holds, as one record of the same effect: a key's last change, after an erase of
    // everything when any record had one. Folding it in costs one statement per key however long the file.
    OverflowLog::Record held_;
    std::unordered_map<std::string, std::size_t> heldIndex_;  // key -> its change in held_
};

}  // namespace platform
