/*
 * Keeps int, float and text values in an in-memory map that answers the reads, and passes changes
 * on to an optional backend that outlives the process. Store and Erase are where single changes
 * meet: each asks whether the calling thread owns the open batch, then queues the change or hands
 * it to the backend, and updates the map in both cases. Queued changes reach the backend through
 * CommitPending, run by the outermost Batch's end, by Flush or by Close. One mutex guards map,
 * queue and backend, and it is not recursive, so the private helpers expect it held and must not
 * lock it again.
 */
#include "platform/storage/KeyValueStore.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/storage/SqliteKeyValueBackend.h"

namespace platform {

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    // A null backend is allowed and gives the in-memory store. Otherwise the map is filled once
    // here, and if LoadAll names a key twice the later entry wins.
    if (!backend_) return;
    for (auto& [key, value] : backend_->LoadAll()) cache_.insert_or_assign(std::move(key), std::move(value));
}

KeyValueStore::~KeyValueStore() { Close(); }

std::unique_ptr<KeyValueStore> KeyValueStore::OpenSqlite(const std::filesystem::path& file) {
    std::unique_ptr<KeyValueStore> store;
    if (auto backend = SqliteKeyValueBackend::Open(file)) {
        store = std::make_unique<KeyValueStore>(std::move(backend));
    } else {
        Debug::LogError("Key-value store " + file.string() +
                        " is not available; this run keeps its values in memory only and leaves the file untouched");
        // Returns before the kill switch is read, which loses nothing: writes are counted only
        // where there is a backend.
        return std::make_unique<KeyValueStore>();
    }
    // atol gives 0 for text that is not a number, and KillAfterWrites treats 0 and negative values
    // as off.
    if (const char* kill = std::getenv("DUNMERE_KILL_AFTER_WRITES")) store->KillAfterWrites(std::atol(kill));
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenSqliteAsIs(const std::filesystem::path& file, OpenProblem& problem,
                                                             std::string& error) {
    // On failure the backend's own problem and error go back to the caller unchanged; only success
    // resets problem to None.
    auto backend = SqliteKeyValueBackend::OpenAsIs(file, problem, error);
    if (!backend) return nullptr;
    problem = OpenProblem::None;
    return std::make_unique<KeyValueStore>(std::move(backend));
}

void KeyValueStore::KillAfterWrites(long writes) {
    std::lock_guard lock(mutex_);
    killAfterWrites_ = writes > 0 ? writes : 0;
}

void KeyValueStore::CountWrite() {
    // Needs the mutex held. With a count of 2, the first call lowers it to 1 and returns, and the
    // second reaches 0 and falls through to the kill. SIGKILL cannot be caught, so no destructor
    // runs and an open batch is lost, as in a real crash.
    if (killAfterWrites_ <= 0 || --killAfterWrites_ > 0) return;
    ::kill(::getpid(), SIGKILL);
}

std::string_view KeyValueStore::TypeName(Type type) {
    switch (type) {
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::String:
            return "text";
    }
    // Reached only by a Type cast from a number outside the enumeration.
    return "int";
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    // get_if gives null for another alternative, so nothing is converted: a stored int 3 read
    // through GetFloat yields the default, not 3.0.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

float KeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string KeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    // The text is copied while the lock is held; a reference into the map could be changed or
    // erased by another thread.
    return v ? *v : std::string(defaultValue);
}

std::optional<KeyValueStore::Value> KeyValueStore::Get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

std::optional<KeyValueStore::Type> KeyValueStore::TypeOf(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    // Index 0, 1, 2 becomes Int, Float, String. Reordering either the variant or the enumeration
    // breaks this cast, and the fixed indexes in the setters below with it.
    return static_cast<Type>(it->second.index());
}

bool KeyValueStore::SetInt(std::string_view key, int value) { return Store(key, Value(std::in_place_index<0>, value)); }
bool KeyValueStore::SetFloat(std::string_view key, float value) {
    return Store(key, Value(std::in_place_index<1>, value));
}
bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    // The index names the alternative outright, and the string is built here from the view, since
    // a string_view does not convert to std::string implicitly.
    return Store(key, Value(std::in_place_index<2>, value));
}
bool KeyValueStore::Set(std::string_view key, Value value) { return Store(key, std::move(value)); }

bool KeyValueStore::Store(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    // False without a backend, so an in-memory store queues nothing even inside a Batch.
    const bool batching = backend_ && Batching();
    if (batching) {
        AddPending(key, value);
    } else if (batchDepth_ > 0) {
        // Another thread's batch is open. If it queued k=1 and this thread now writes k=2, the
        // queued entry has to go, or the later commit would put the old 1 back over the 2.
        DropPending(key);
    }
    // The backend first: a value that reads back was offered to the disk, whatever the disk answered.
    const bool stored = !backend_ || batching || backend_->Put(key, value);
    // Queued writes are not counted here; CommitPending counts them when they are handed over.
    if (backend_ && !batching) CountWrite();
    // Looking up by view first means a key string is built only for a new key.
    auto it = cache_.find(key);
    if (it != cache_.end())
        it->second = std::move(value);
    else
        cache_.emplace(std::string(key), std::move(value));
    if (!stored) ReportWriteFailure("write", key);
    return stored;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return cache_.find(key) != cache_.end();
}

bool KeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    return Erase(key);
}

bool KeyValueStore::Erase(std::string_view key) {
    auto it = cache_.find(key);
    // The map mirrors the backend's entries, so an absent key needs no backend call.
    if (it == cache_.end()) return true;
    const bool batching = backend_ && Batching();
    if (batching) {
        // The erase is queued even if the key was first written in this same batch: the write's
        // entry simply turns into an erase.
        AddPending(key, std::nullopt);
    } else if (batchDepth_ > 0) {
        DropPending(key);
    }
    const bool stored = !backend_ || batching || backend_->Erase(key);
    if (backend_ && !batching) CountWrite();
    cache_.erase(it);
    if (!stored) ReportWriteFailure("delete", key);
    return stored;
}

bool KeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    // Whatever the batch holds is wiped either way.
    pending_.clear();
    // The index holds positions in pending_, so the two must be emptied together.
    pendingIndex_.clear();
    bool stored = true;
    // Only the batch's own thread defers the wipe. Changes it queues afterwards are stored after
    // the wipe, because PutAll erases first.
    if (backend_ && Batching())
        pendingEraseAll_ = true;
    else {
        pendingEraseAll_ = false;
        stored = !backend_ || backend_->EraseAll();
        if (backend_) CountWrite();
    }
    cache_.clear();
    if (!stored) ReportWriteFailure("delete all", {});
    return stored;
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    {
        std::lock_guard lock(mutex_);
        keys.reserve(cache_.size());
        for (const auto& [key, value] : cache_) keys.push_back(key);
    }
    // The map has no useful order; sorting works on the copied keys, so other threads need not
    // wait for it.
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::size_t KeyValueStore::Count() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

void KeyValueStore::Flush() {
    std::lock_guard lock(mutex_);
    if (!backend_) return;
    // Committing does not end the batch: its depth and owner stay, and later writes start a new
    // group.
    CommitPending();  // what is to be made durable includes the open batch's writes
    backend_->Flush();
}

void KeyValueStore::Close() {
    std::lock_guard lock(mutex_);
    if (!backend_) return;
    // The queue must be stored before the backend closes. A second Close finds no backend and
    // returns, and a Batch still open then ends with nothing left to commit.
    CommitPending();
    backend_->Close();
    backend_.reset();
}

bool KeyValueStore::persistent() const {
    std::lock_guard lock(mutex_);
    return backend_ != nullptr;
}

std::string KeyValueStore::Describe() const {
    std::lock_guard lock(mutex_);
    return backend_ ? backend_->Describe() : std::string("in memory");
}

KeyValueStore::Batch::Batch(KeyValueStore& store) : store_(&store) {
    std::lock_guard lock(store.mutex_);
    // Nested batches on one thread only raise the depth: an outer and an inner one make 1, then 2,
    // and the commit waits until both have ended.
    if (store.batchDepth_ == 0) {
        store.batchOwner_ = std::this_thread::get_id();
    } else if (store.batchOwner_ != std::this_thread::get_id()) {
        store_ = nullptr;  // another thread's batch is open: this thread's writes go through at once
        return;
    }
    ++store.batchDepth_;
}

KeyValueStore::Batch::~Batch() {
    if (!store_) return;
    // The store must outlive its batches, since this locks the store's mutex.
    std::lock_guard lock(store_->mutex_);
    if (--store_->batchDepth_ > 0) return;
    store_->CommitPending();
    store_->batchOwner_ = {};
}

void KeyValueStore::AddPending(std::string_view key, std::optional<Value> value) {
    // A repeated key keeps its first position: a=1, b=2, a=3 leaves the queue as a=3, b=2.
    if (auto it = pendingIndex_.find(key); it != pendingIndex_.end()) {
        pending_[it->second].change.value = std::move(value);
        return;
    }
    // The size is taken before the push, so it is the position the new entry is about to get.
    pendingIndex_.emplace(std::string(key), pending_.size());
    pending_.push_back({{std::string(key), std::move(value)}});
}

void KeyValueStore::DropPending(std::string_view key) {
    auto it = pendingIndex_.find(key);
    if (it == pendingIndex_.end()) return;
    // Marked rather than removed, because removal would shift the positions held for later
    // entries. With the index entry gone, a new write of the key in the batch is queued afresh.
    pending_[it->second].dropped = true;
    pendingIndex_.erase(it);
}

void KeyValueStore::CommitPending() {
    if (!pendingEraseAll_ && pending_.empty()) return;
    // The queue's state is taken over and cleared before the backend is called, so no change is
    // handed over twice.
    const bool eraseAll = std::exchange(pendingEraseAll_, false);
    std::vector<Change> changes;
    changes.reserve(pending_.size());
    for (Pending& p : pending_)
        if (!p.dropped) changes.push_back(std::move(p.change));
    pending_.clear();
    pendingIndex_.clear();
    if (!backend_) return;
    if (backend_->PutAll(eraseAll, changes)) {
        // A group counts as one write however many changes it holds, as it is stored in one
        // transaction.
        CountWrite();
        return;
    }
    // The group could not be stored at once: each change on its own, so one bad change does not cost the others.
    if (eraseAll && !backend_->EraseAll()) ReportWriteFailure("delete all", {});
    // The wipe has gone first, as in PutAll, so that it cannot remove these newer values. A change
    // without a value is an erase.
    for (const Change& c : changes) {
        if (c.value) {
            if (!backend_->Put(c.key, *c.value)) ReportWriteFailure("write", c.key);
        } else if (!backend_->Erase(c.key)) {
            ReportWriteFailure("delete", c.key);
        }
        CountWrite();
    }
}

void KeyValueStore::ReportWriteFailure(std::string_view what, std::string_view key) const {
    // Uses the backend unchecked, so callers must have one; an empty key, as DeleteAll passes,
    // leaves the key out of the message.
    std::string message = "Key-value store " + backend_->Describe() + ": " + std::string(what);
    if (!key.empty()) message += " of \"" + std::string(key) + "\"";
    message += " was not saved";
    Debug::LogError(message);
}

}  // namespace platform
