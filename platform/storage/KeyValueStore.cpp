#include "platform/storage/KeyValueStore.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/storage/SqliteKeyValueBackend.h"

namespace platform {

KeyValueStore::KeyValueStore() = default;

KeyValueStore::KeyValueStore(std::unique_ptr<Backend> backend) : backend_(std::move(backend)) {
    if (!backend_) return;
    for (auto& [key, value] : backend_->LoadAll()) cache_.insert_or_assign(std::move(key), std::move(value));
}

KeyValueStore::~KeyValueStore() { Close(); }

std::unique_ptr<KeyValueStore> KeyValueStore::OpenSqlite(const std::filesystem::path& file) {
    if (auto backend = SqliteKeyValueBackend::Open(file)) return std::make_unique<KeyValueStore>(std::move(backend));
    Debug::LogError("Key-value store " + file.string() + " is not available; this run keeps its values in memory only");
    return std::make_unique<KeyValueStore>();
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
    return "int";
}

int KeyValueStore::GetInt(std::string_view key, int defaultValue) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return defaultValue;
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
    return static_cast<Type>(it->second.index());
}

bool KeyValueStore::SetInt(std::string_view key, int value) { return Store(key, Value(std::in_place_index<0>, value)); }
bool KeyValueStore::SetFloat(std::string_view key, float value) {
    return Store(key, Value(std::in_place_index<1>, value));
}
bool KeyValueStore::SetString(std::string_view key, std::string_view value) {
    return Store(key, Value(std::in_place_index<2>, value));
}
bool KeyValueStore::Set(std::string_view key, Value value) { return Store(key, std::move(value)); }

bool KeyValueStore::Store(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    // The backend first: a value that reads back was offered to the disk, whatever the disk answered.
    const bool stored = !backend_ || backend_->Put(key, value);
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
    auto it = cache_.find(key);
    if (it == cache_.end()) return true;
    const bool stored = !backend_ || backend_->Erase(key);
    cache_.erase(it);
    if (!stored) ReportWriteFailure("delete", key);
    return stored;
}

bool KeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    const bool stored = !backend_ || backend_->EraseAll();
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
    std::sort(keys.begin(), keys.end());
    return keys;
}

std::size_t KeyValueStore::Count() const {
    std::lock_guard lock(mutex_);
    return cache_.size();
}

void KeyValueStore::Flush() {
    std::lock_guard lock(mutex_);
    if (backend_) backend_->Flush();
}

void KeyValueStore::Close() {
    std::lock_guard lock(mutex_);
    if (!backend_) return;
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

void KeyValueStore::ReportWriteFailure(std::string_view what, std::string_view key) const {
    std::string message = "Key-value store " + backend_->Describe() + ": " + std::string(what);
    if (!key.empty()) message += " of \"" + std::string(key) + "\"";
    message += " was not saved";
    Debug::LogError(message);
}

}  // namespace platform
