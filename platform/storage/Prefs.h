#pragma once
// The static face of the key-value store, as game and framework code use it. Every call reaches the store of the
// current engine context: in memory unless the application installed a persistent one with
// `EngineContext::Current().Set<KeyValueStore>(KeyValueStore::OpenSqlite(...))`.
#include <string>
#include <string_view>

#include "platform/storage/KeyValueStore.h"

namespace platform {

struct Prefs {
    // A KeyValueStore::Batch on the current context's store: the writes of one call that makes many (finishing a
    // dig layer, say) become one commit when the call's scope ends.
    class Batch : public KeyValueStore::Batch {
    public:
        Batch();
    };

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes are stored as they are made; Save only makes them durable beyond a power cut.
    static void Save();

    static KeyValueStore& Store();
};

}  // namespace platform
