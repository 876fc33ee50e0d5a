#pragma once
// The engine's persistent key-value store: int, float and text values by string key. Reads come from an in-memory
// cache; every write goes through to the backend at once (with SQLite: one statement in WAL mode, so a write that
// returned survives the process being killed). A default-constructed store keeps everything in memory (tests).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform {

class KeyValueStore {
public:
    enum class Type : uint8_t { Int = 0, Float = 1, String = 2 };
    // The alternatives follow Type's order.
    using Value = std::variant<int, float, std::string>;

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
        // Makes the stored values durable beyond the process (power cuts); may block for a few milliseconds.
        virtual void Flush() {}
        virtual void Close() {}
        // For log lines: the file, say.
        virtual std::string Describe() const = 0;
    };

    KeyValueStore();  // in memory
    explicit KeyValueStore(std::unique_ptr<Backend> backend);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // The SQLite store in `file` (the folder is created). A file that cannot be opened or is corrupt is moved aside
    // with a timestamp and a fresh one is started (logged as an error). If no file can be made there at all, the
    // store works in memory and says so in the log. Never returns null.
    static std::unique_ptr<KeyValueStore> OpenSqlite(const std::filesystem::path& file);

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
    void ReportWriteFailure(std::string_view what, std::string_view key) const;

    mutable std::mutex mutex_;  // the store may be used from worker threads; reads and writes are short
    Cache cache_;
    std::unique_ptr<Backend> backend_;
};

}  // namespace platform
