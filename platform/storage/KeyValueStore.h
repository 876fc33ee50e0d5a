#pragma once
// The engine's persistent key-value store: int, float and text values by string key. Reads come from an in-memory
// cache; every write goes through to the backend at once (with SQLite: one statement in WAL mode, so a write that
// returned survives the process being killed), or, inside a Batch, when the batch ends. A default-constructed store
// keeps everything in memory (tests).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform {

class KeyValueStore {
public:
    enum class Type : uint8_t { Int = 0, Float = 1, String = 2 };
    // The alternatives follow Type's order.
    using Value = std::variant<int, float, std::string>;

    // One change of a group: a value to store, or (without one) a key to erase.
    struct Change {
        std::string key;
        std::optional<Value> value;
    };

    // Where the values persist. Called with the store's lock held, so one call at a time.
    class Backend {
    public:
        virtual ~Backend() = default;
        // Every stored entry, read once when the store is created.
        virtual std::vector<std::pair<std::string, Value>> LoadAll() = 0;
        // Each returns true once the change is stored (survives the process); false when it could not be.
        virtual bool Put(std::string_view key, const Value& value) = 0;
        virtual bool Erase(std::string_view key) = 0;
        virtual bool EraseAll() = 0;
        // Stores a group of changes (after erasing every entry when `eraseAllFirst`) all at once, as one
        // transaction: true once all of it is stored; false when none of it is (the store then makes the changes
        // one at a time). Backends without transactions keep the default, which stores nothing and says false.
        virtual bool PutAll(bool eraseAllFirst, const std::vector<Change>& changes) {
            (void)eraseAllFirst;
            (void)changes;
            return false;
        }
        // Makes the stored values durable beyond the process (power cuts); may block for a few milliseconds.
        virtual void Flush() {}
        virtual void Close() {}
        // For log lines: the file, say.
        virtual std::string Describe() const = 0;
    };

    // Groups the writes that this thread makes while it lives into one commit of the backend, made when the
    // outermost batch of the store ends; a key written several times is stored once, with its last value. Reads
    // see every write at once. A batch belongs to the frame's call that made it: when that call returns, every
    // write in it is stored, just as without a batch; a process killed inside the batch loses the batch's writes
    // only, which no call had yet returned from. Writes inside a batch return true; one that cannot be stored
    // at the end is logged as an error, as a failed write always is. Writes of other threads meanwhile are
    // stored at once as usual (and win over this batch's earlier writes of the same key); a batch opened on
    // another thread while one is open does nothing. Don't wait for another thread inside a batch.
    class Batch {
    public:
        explicit Batch(KeyValueStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        KeyValueStore* store_;  // null when the batch does nothing
    };

    KeyValueStore();  // in memory
    explicit KeyValueStore(std::unique_ptr<Backend> backend);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The SQLite store in `file` (the folder is created). A damaged file (not a database, corrupt, a foreign
    // layout) is moved aside with a timestamp and a fresh one is started (logged as an error). A file that cannot
    // be opened now (disk full, no permission, held by another process) is left untouched and the store works in
    // memory, saying so once in the log; so it does when no file can be made there at all. Never returns null.
    //
    // Test-only: with DUNMERE_KILL_AFTER_WRITES=N in the environment, the process kills itself (SIGKILL) right
    // after the N-th write that reached the file, so kill tests can stop an action between any two of its commits.
    static std::unique_ptr<KeyValueStore> OpenSqlite(const std::filesystem::path& file);

    // Why a store file could not be opened as it is: damaged (what OpenSqlite moves aside) or unavailable now.
    enum class OpenProblem : uint8_t { None, Damaged, Unavailable };
    // Opens `file` without any recovery (nothing is moved or created beside it): null with `problem` and `error`
    // filled when it cannot be used as it is. For tools that must never change a save they only look at.
    static std::unique_ptr<KeyValueStore> OpenSqliteAsIs(const std::filesystem::path& file, OpenProblem& problem,
                                                         std::string& error);

    // Test-only: kill the process after `writes` more writes reached the backend (0: never). See OpenSqlite.
    void KillAfterWrites(long writes);

    // Reads return `defaultValue` when the key is absent or holds a value of another type.
    int GetInt(std::string_view key, int defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    std::optional<Value> Get(std::string_view key) const;
    std::optional<Type> TypeOf(std::string_view key) const;

    // Writes replace the value and its type. They return false (and log an error) when the backend could not store
    // the change; the value still reads back for the rest of the run.
    bool SetInt(std::string_view key, int value);
    bool SetFloat(std::string_view key, float value);
    bool SetString(std::string_view key, std::string_view value);
    bool Set(std::string_view key, Value value);

    bool HasKey(std::string_view key) const;
    bool DeleteKey(std::string_view key);  // true when the key is gone from the backend (absent counts)
    bool DeleteAll();
    // Every key, sorted.
    std::vector<std::string> Keys() const;
    std::size_t Count() const;

    // Makes every write durable beyond the process; writes are already safe against the process being killed.
    void Flush();
    // Closes the backend; the store then keeps working in memory only. The destructor closes too.
    void Close();

    // Whether writes reach a backend (false for the in-memory store and after Close).
    bool persistent() const;
    std::string Describe() const;

    static std::string_view TypeName(Type type);

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Cache = std::unordered_map<std::string, Value, StringHash, std::equal_to<>>;

    bool Store(std::string_view key, Value value);
    bool Erase(std::string_view key);
    void ReportWriteFailure(std::string_view what, std::string_view key) const;
    // Counts one write that reached the backend, for the test-only kill switch.
    void CountWrite();
    // Whether this thread's writes go into the open batch; with mutex_ held.
    bool Batching() const { return batchDepth_ > 0 && batchOwner_ == std::this_thread::get_id(); }
    // Records a change of the open batch (no value: erase); with mutex_ held.
    void AddPending(std::string_view key, std::optional<Value> value);
    // A write from outside the batch supersedes the batch's pending change of that key; with mutex_ held.
    void DropPending(std::string_view key);
    // Stores the batch's changes and empties it; with mutex_ held.
    void CommitPending();

    mutable std::mutex mutex_;  // the store may be used from worker threads; reads and writes are short
    Cache cache_;
    std::unique_ptr<Backend> backend_;
    long killAfterWrites_ = 0;  // test-only, see OpenSqlite; 0: off

    // The open batch: its thread, its nesting, and its changes in the order first made (a key's later writes
    // replace its entry).
    struct Pending {
        Change change;
        bool dropped = false;  // superseded by another thread's write
    };
    std::thread::id batchOwner_;
    int batchDepth_ = 0;
    bool pendingEraseAll_ = false;
    std::vector<Pending> pending_;
    std::unordered_map<std::string, std::size_t, StringHash, std::equal_to<>> pendingIndex_;
};

}  // namespace platform
