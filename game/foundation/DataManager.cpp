/*
 * Maps each piece of player progress to one key of the key-value store and holds no copy of its
 * own, so a getter sees the latest write. The setters for coins, artifacts and level also raise an
 * event after storing; the Add methods go through those setters and so notify as well.
 */
#include "game/foundation/DataManager.h"

#include "game/foundation/PlayerPrefKeys.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

using platform::Prefs;

bool DataManager::GetBool(const std::string& key, bool defaultValue) {
    // The default passes through the same 1 or 0 form as stored values, so an absent key yields it
    // unchanged.
    return Prefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}
void DataManager::SetBool(const std::string& key, bool value) { Prefs::SetInt(key, value ? 1 : 0); }

// Until a first write the balance reads as 1000 without being stored.
int DataManager::Currency() { return Prefs::GetInt(PlayerPrefKeys::Currency, DefaultCurrencyAmount); }
void DataManager::SetCurrency(int value) {
    // Store first, then raise: listeners such as UICoinAmountText get no value with the event and
    // read Currency() again, so the other order would show them the old balance.
    Prefs::SetInt(PlayerPrefKeys::Currency, value);
    OnCurrencyUpdate();
}

// From 2147483000, adding 1000 stores 2147483647. A negative amount lowers the balance and may
// take it below zero.
void DataManager::AddCurrency(int64_t amount) { SetCurrency(SaturatingAdd(Currency(), amount)); }

int DataManager::ArtifactAmount() { return Prefs::GetInt(PlayerPrefKeys::ArtifactAmount, defaultArtifactAmount); }
void DataManager::SetArtifactAmount(int value) {
    Prefs::SetInt(PlayerPrefKeys::ArtifactAmount, value);
    OnArtifactUpdate();
}

void DataManager::AddArtifactAmount(int64_t amount) { SetArtifactAmount(SaturatingAdd(ArtifactAmount(), amount)); }

int DataManager::CurrentLevel() { return Prefs::GetInt(PlayerPrefKeys::PlayerLevel, 0); }
void DataManager::SetCurrentLevel(int value) {
    Prefs::SetInt(PlayerPrefKeys::PlayerLevel, value);
    OnLevelUpdate();
}

int DataManager::PlayerPlayCount() { return Prefs::GetInt(PlayerPrefKeys::PlayerPlayCount, 0); }
// This setter and those below raise no event; a reader sees the new value only when it asks again.
void DataManager::SetPlayerPlayCount(int value) { Prefs::SetInt(PlayerPrefKeys::PlayerPlayCount, value); }

int DataManager::MapLevel() { return Prefs::GetInt(PlayerPrefKeys::MapLevelKey, 0); }
void DataManager::SetMapLevel(int value) { Prefs::SetInt(PlayerPrefKeys::MapLevelKey, value); }

int DataManager::HelperAmount() { return Prefs::GetInt(PlayerPrefKeys::HelperAmountKey, 0); }
void DataManager::SetHelperAmount(int value) { Prefs::SetInt(PlayerPrefKeys::HelperAmountKey, value); }

bool DataManager::FirstOpen() { return GetBool("FirstOpen", true); }
void DataManager::SetFirstOpen(bool value) { SetBool("FirstOpen", value); }

bool DataManager::Vibration() { return GetBool(PlayerPrefKeys::Vibration, true); }
void DataManager::SetVibration(bool value) { SetBool(PlayerPrefKeys::Vibration, value); }

std::string DataManager::Version() { return Prefs::GetString(PlayerPrefKeys::Version, ""); }
void DataManager::SetVersion(const std::string& value) { Prefs::SetString(PlayerPrefKeys::Version, value); }

int DataManager::UnlockCost() { return Prefs::GetInt(PlayerPrefKeys::UnlockCost, DefaultUnlockCost); }
void DataManager::SetUnlockCost(int value) { Prefs::SetInt(PlayerPrefKeys::UnlockCost, value); }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::DataManager);
