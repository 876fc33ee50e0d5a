/*
 * Passes each static call on to the KeyValueStore found in the current engine context, holding
 * nothing between calls.
 */
#include "platform/storage/Prefs.h"

#include "platform/core/EngineContext.h"
#include "platform/storage/KeyValueStore.h"

namespace platform {

// Keep no copy of this reference across a change of the context's store: it would still name the
// earlier one.
KeyValueStore& Prefs::Store() { return EngineContext::Current().Get<KeyValueStore>(); }

// Binds the batch to one store for its whole scope, whereas the static calls look theirs up each
// time.
Prefs::Batch::Batch() : KeyValueStore::Batch(Store()) {}

int Prefs::GetInt(std::string_view key, int defaultValue) { return Store().GetInt(key, defaultValue); }
void Prefs::SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
void Prefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void Prefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void Prefs::DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void Prefs::DeleteAll() { Store().DeleteAll(); }
void Prefs::Save() { Store().Flush(); }

}  // namespace platform
