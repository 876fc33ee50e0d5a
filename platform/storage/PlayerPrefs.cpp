/*
 * Forwards static preference calls to the KeyValueStore of the current engine context and keeps no
 * state of its own, so what is stored, and where, depends on that store alone.
 */
#include "platform/storage/PlayerPrefs.h"

#include "platform/core/EngineContext.h"
#include "platform/storage/KeyValueStore.h"

namespace platform {

// Looked up on each call rather than cached, so a store set in the context later serves the next
// call.
KeyValueStore& PlayerPrefs::Store() { return EngineContext::Current().Get<KeyValueStore>(); }

// The base class gets the store that is current at construction; changing the context's store
// afterwards does not redirect the batch.
PlayerPrefs::Batch::Batch() : KeyValueStore::Batch(Store()) {}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void PlayerPrefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }
void PlayerPrefs::Save() { Store().Flush(); }

}  // namespace platform
