#include "platform/storage/SqliteKeyValueBackend.h"

#include <sqlite3.h>

#include <limits>
#include <unordered_map>

#include "platform/core/Debug.h"

namespace platform {

namespace {

SqliteDatabase::OpenOptions StoreOptions() {
    SqliteDatabase::OpenOptions options;
    options.wal = true;
    options.autoCheckpoint = false;  // WalCheckpointer does them off the main thread
    options.schema = SqliteKeyValueBackend::kSchema;
    return options;
}

}  // namespace

std::unique_ptr<SqliteKeyValueBackend> SqliteKeyValueBackend::Open(const std::filesystem::path& file) {
    auto db = SqliteDatabase::OpenWithRecovery(file, StoreOptions());
    if (!db) return nullptr;
    return std::unique_ptr<SqliteKeyValueBackend>(new SqliteKeyValueBackend(std::move(*db), false));
}

std::unique_ptr<SqliteKeyValueBackend> SqliteKeyValueBackend::OpenAsIs(const std::filesystem::path& file,
                                                                       KeyValueStore::OpenProblem& problem,
                                                                       std::string& error) {
    SqliteDatabase::Problem why = SqliteDatabase::Problem::None;
    auto db = SqliteDatabase::OpenAsIs(file, StoreOptions(), why, error);
    if (!db) {
        problem = why == SqliteDatabase::Problem::Damaged ? KeyValueStore::OpenProblem::Damaged
                                                          : KeyValueStore::OpenProblem::Unavailable;
        return nullptr;
    }
    return std::unique_ptr<SqliteKeyValueBackend>(new SqliteKeyValueBackend(std::move(*db), true));
}

SqliteKeyValueBackend::SqliteKeyValueBackend(SqliteDatabase db, bool asIs)
    : db_(std::move(db)), file_(db_.file()), overflow_(file_.string() + OverflowLog::kSuffix) {
    // Made now, before any statement is prepared: made at the first fold, it would cost that write the preparing
    // of every statement again. A file opened as it is gets it only if it is ever written through.
    if (!asIs) db_.Exec(kFoldedSchema);
    markFolded_ = db_.Prepare(kMarkFolded);
    // The number of the overflow file's last record already in the database; none before the first fold.
    uint64_t folded = 0;
    {
        SqliteDatabase::Statement select = db_.Prepare(kSelectFolded);
        if (select.valid() && select.Step() == SQLITE_ROW) folded = static_cast<uint64_t>(select.ColumnInt(0));
    }
    const std::vector<OverflowLog::Record> records = overflow_.Read(folded);
    if (!asIs) overflow_.Create();
    for (const OverflowLog::Record& record : records) Combine(record);
    if (!records.empty())
        Debug::Log("Key-value store " + Describe() + ": " + std::to_string(records.size()) +
                   " writes of the last run are in its overflow file; they are read from there");
    upsert_ = db_.Prepare(kUpsert);
    erase_ = db_.Prepare("DELETE FROM prefs WHERE key = ?1");
    eraseAll_ = db_.Prepare("DELETE FROM prefs");
    // IMMEDIATE: the write lock is taken at the start, so a busy file fails the group before any of it runs.
    begin_ = db_.Prepare("BEGIN IMMEDIATE");
    commit_ = db_.Prepare("COMMIT");
    rollback_ = db_.Prepare("ROLLBACK");
    if (!checkpointer_.Start(file_, db_.handle())) {
        // Without the helper thread the log must still be kept short; SQLite's own checkpoints do it, with stalls.
        sqlite3_wal_autocheckpoint(db_.handle(), 1000);
    }
}

SqliteKeyValueBackend::~SqliteKeyValueBackend() { Close(); }

std::vector<std::pair<std::string, KeyValueStore::Value>> SqliteKeyValueBackend::LoadAll() {
    std::vector<std::pair<std::string, KeyValueStore::Value>> entries;
    SqliteDatabase::Statement select = db_.Prepare("SELECT key, type, value FROM prefs");
    int skipped = 0;
    int rc;
    while ((rc = select.Step()) == SQLITE_ROW) {
        std::string key = select.ColumnText(0);
        const int64_t type = select.ColumnInt(1);
        const int storage = select.ColumnType(2);
        // Rows are ours, but the file is not sealed: anything unexpected is skipped rather than guessed at.
        if (type == static_cast<int>(KeyValueStore::Type::Int) && storage == SQLITE_INTEGER) {
            int64_t v = select.ColumnInt(2);
            v = std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
            entries.emplace_back(std::move(key), KeyValueStore::Value(std::in_place_index<0>, static_cast<int>(v)));
        } else if (type == static_cast<int>(KeyValueStore::Type::Float) &&
                   (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            entries.emplace_back(std::move(key), KeyValueStore::Value(std::in_place_index<1>,
                                                                      static_cast<float>(select.ColumnDouble(2))));
        } else if (type == static_cast<int>(KeyValueStore::Type::String) && storage == SQLITE_TEXT) {
            entries.emplace_back(std::move(key), KeyValueStore::Value(std::in_place_index<2>, select.ColumnText(2)));
        } else {
            ++skipped;
        }
    }
    if (rc != SQLITE_DONE) Debug::LogError("Key-value store " + Describe() + ": reading failed: " + db_.LastError());
    if (skipped > 0)
        Debug::LogWarning("Key-value store " + Describe() + ": skipped " + std::to_string(skipped) +
                          " entries of an unknown form");
    if (!holding()) return entries;
    // Writes that a killed process held in the overflow file came after everything in the database.
    std::unordered_map<std::string, KeyValueStore::Value> merged;
    if (!held_.eraseAllFirst)
        for (auto& [key, value] : entries) merged.insert_or_assign(std::move(key), std::move(value));
    for (const KeyValueStore::Change& change : held_.changes) {
        if (change.value)
            merged.insert_or_assign(change.key, *change.value);
        else
            merged.erase(change.key);
    }
    entries.clear();
    for (auto& [key, value] : merged) entries.emplace_back(key, std::move(value));
    return entries;
}

template <class Direct, class MakeRecord>
bool SqliteKeyValueBackend::Write(Direct&& direct, MakeRecord&& makeRecord) {
    std::unique_lock gate(checkpointer_.writeGate(), std::try_to_lock);
    if (!gate.owns_lock()) {
        // A checkpoint: waiting for the gate would mean waiting for its disk syncs. (A full overflow file, or one
        // that cannot be written, does wait, which keeps the file bounded.)
        if (overflow_.size() < kOverflowLimit && Hold(makeRecord())) return true;
        gate.lock();
    }
    // Nothing may reach the database ahead of the records held before it.
    if (holding() && !FoldHeld()) return Hold(makeRecord());
    return direct();
}

bool SqliteKeyValueBackend::Hold(OverflowLog::Record record) {
    if (!overflow_.Append(record)) return false;
    Combine(record);
    return true;
}

void SqliteKeyValueBackend::Combine(const OverflowLog::Record& record) {
    if (record.eraseAllFirst) {
        held_.eraseAllFirst = true;
        held_.changes.clear();
        heldIndex_.clear();
    }
    for (const KeyValueStore::Change& change : record.changes) {
        auto [at, added] = heldIndex_.try_emplace(change.key, held_.changes.size());
        if (added)
            held_.changes.push_back(change);
        else
            held_.changes[at->second].value = change.value;
    }
}

bool SqliteKeyValueBackend::FoldHeld() {
    if (!begin_.valid() || !commit_.valid() || !rollback_.valid()) return false;
    if (begin_.Run() != SQLITE_DONE) return false;
    // The number of the last record folded in goes into the same transaction, so the file never needs emptying.
    bool ok = Apply(held_.eraseAllFirst, held_.changes);
    if (ok && !markFolded_.valid()) {
        ok = db_.Exec(kFoldedSchema) == SQLITE_OK;
        if (ok) markFolded_ = db_.Prepare(kMarkFolded);
    }
    if (ok && markFolded_.valid()) {
        markFolded_.Bind(1, static_cast<int64_t>(overflow_.lastNumber()));
        ok = markFolded_.Run() == SQLITE_DONE;
    }
    if (!ok || !markFolded_.valid() || commit_.Run() != SQLITE_DONE) {
        if (sqlite3_get_autocommit(db_.handle()) == 0) rollback_.Run();
        return false;
    }
    overflow_.StartOver();
    held_ = {};
    heldIndex_.clear();
    return true;
}

bool SqliteKeyValueBackend::Apply(bool eraseAllFirst, const std::vector<KeyValueStore::Change>& changes) {
    bool ok = !eraseAllFirst || DeleteAll();
    for (std::size_t i = 0; ok && i < changes.size(); ++i)
        ok = changes[i].value ? Upsert(changes[i].key, *changes[i].value) : Delete(changes[i].key);
    return ok;
}

bool SqliteKeyValueBackend::Put(std::string_view key, const KeyValueStore::Value& value) {
    return Write([&] { return Upsert(key, value); },
                 [&] {
                     return OverflowLog::Record{0, false, {KeyValueStore::Change{std::string(key), value}}};
                 });
}

bool SqliteKeyValueBackend::Upsert(std::string_view key, const KeyValueStore::Value& value) {
    if (!upsert_.valid()) return false;
    upsert_.Bind(1, key);
    upsert_.Bind(2, static_cast<int64_t>(value.index()));
    switch (value.index()) {
        case 0:
            upsert_.Bind(3, static_cast<int64_t>(std::get<0>(value)));
            break;
        case 1:
            upsert_.Bind(3, static_cast<double>(std::get<1>(value)));
            break;
        default:
            upsert_.Bind(3, std::string_view(std::get<2>(value)));
            break;
    }
    return upsert_.Run() == SQLITE_DONE;
}

bool SqliteKeyValueBackend::Erase(std::string_view key) {
    return Write([&] { return Delete(key); },
                 [&] {
                     return OverflowLog::Record{0, false, {KeyValueStore::Change{std::string(key), std::nullopt}}};
                 });
}

bool SqliteKeyValueBackend::Delete(std::string_view key) {
    if (!erase_.valid()) return false;
    erase_.Bind(1, key);
    return erase_.Run() == SQLITE_DONE;
}

bool SqliteKeyValueBackend::EraseAll() {
    return Write([&] { return DeleteAll(); }, [] { return OverflowLog::Record{0, true, {}}; });
}

bool SqliteKeyValueBackend::DeleteAll() { return eraseAll_.valid() && eraseAll_.Run() == SQLITE_DONE; }

bool SqliteKeyValueBackend::PutAll(bool eraseAllFirst, const std::vector<KeyValueStore::Change>& changes) {
    // The whole group passes the gate at once (or is one record of the overflow file), so a checkpoint never
    // falls inside the transaction.
    return Write(
        [&] {
            // One change is one statement, which is a transaction of its own.
            if (!eraseAllFirst && changes.size() == 1)
                return changes[0].value ? Upsert(changes[0].key, *changes[0].value) : Delete(changes[0].key);
            if (!begin_.valid() || !commit_.valid() || !rollback_.valid()) return false;
            if (begin_.Run() != SQLITE_DONE) return false;
            if (Apply(eraseAllFirst, changes) && commit_.Run() == SQLITE_DONE) return true;
            // Nothing of the group stays: the store then makes the changes one by one and reports those that fail.
            if (sqlite3_get_autocommit(db_.handle()) == 0) rollback_.Run();
            return false;
        },
        [&] {
            return OverflowLog::Record{0, eraseAllFirst, changes};
        });
}

void SqliteKeyValueBackend::Flush() {
    if (holding()) {
        std::lock_guard gate(checkpointer_.writeGate());
        FoldHeld();
    }
    if (checkpointer_.running())
        checkpointer_.CheckpointAndWait();
    else if (db_.open())
        sqlite3_wal_checkpoint_v2(db_.handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void SqliteKeyValueBackend::Close() {
    if (!db_.open()) return;
    checkpointer_.Stop();
    if (holding()) FoldHeld();  // failing that, they are read again at the next opening
    upsert_ = {};
    erase_ = {};
    eraseAll_ = {};
    begin_ = {};
    commit_ = {};
    rollback_ = {};
    markFolded_ = {};
    // Leave a compact file behind: the log folded in and emptied. Failing that, the log is replayed next time.
    sqlite3_wal_checkpoint_v2(db_.handle(), nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    db_.Close();
    if (!holding()) overflow_.Remove();
}

std::string SqliteKeyValueBackend::Describe() const { return file_.string(); }

}  // namespace platform
