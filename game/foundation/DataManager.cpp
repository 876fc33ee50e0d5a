#include "game/foundation/DataManager.h"

#include "game/foundation/PlayerPrefKeys.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/PlayerPrefs.h"

namespace dunmere {

using platform::PlayerPrefs;

bool DataManager::GetBool(const std::string& key, bool defaultValue) {
    return PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}
void DataManager::SetBool(const std::string& key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

int DataManager::Currency() { return PlayerPrefs::GetInt(PlayerPrefKeys::Currency, DefaultCurrencyAmount); }
void DataManager::SetCurrency(int value) {
    PlayerPrefs::SetInt(PlayerPrefKeys::Currency, value);
    OnCurrencyUpdate();
}

int DataManager::ArtifactAmount() { return PlayerPrefs::GetInt(PlayerPrefKeys::ArtifactAmount, defaultArtifactAmount); }
void DataManager::SetArtifactAmount(int value) {
    PlayerPrefs::SetInt(PlayerPrefKeys::ArtifactAmount, value);
    OnArtifactUpdate();
}

int DataManager::CurrentLevel() { return PlayerPrefs::GetInt(PlayerPrefKeys::PlayerLevel, 0); }
void DataManager::SetCurrentLevel(int value) {
    PlayerPrefs::SetInt(PlayerPrefKeys::PlayerLevel, value);
    OnLevelUpdate();
}

int DataManager::PlayerPlayCount() { return PlayerPrefs::GetInt(PlayerPrefKeys::PlayerPlayCount, 0); }
void DataManager::SetPlayerPlayCount(int value) { PlayerPrefs::SetInt(PlayerPrefKeys::PlayerPlayCount, value); }

int DataManager::MapLevel() { return PlayerPrefs::GetInt(PlayerPrefKeys::MapLevelKey, 0); }
void DataManager::SetMapLevel(int value) { PlayerPrefs::SetInt(PlayerPrefKeys::MapLevelKey, value); }

int DataManager::HelperAmount() { return PlayerPrefs::GetInt(PlayerPrefKeys::HelperAmountKey, 0); }
void DataManager::SetHelperAmount(int value) { PlayerPrefs::SetInt(PlayerPrefKeys::HelperAmountKey, value); }

bool DataManager::FirstOpen() { return GetBool("FirstOpen", true); }
void DataManager::SetFirstOpen(bool value) { SetBool("FirstOpen", value); }

bool DataManager::Vibration() { return GetBool(PlayerPrefKeys::Vibration, true); }
void DataManager::SetVibration(bool value) { SetBool(PlayerPrefKeys::Vibration, value); }

std::string DataManager::Version() { return PlayerPrefs::GetString(PlayerPrefKeys::Version, ""); }
void DataManager::SetVersion(const std::string& value) { PlayerPrefs::SetString(PlayerPrefKeys::Version, value); }

int DataManager::UnlockCost() { return PlayerPrefs::GetInt(PlayerPrefKeys::UnlockCost, DefaultUnlockCost); }
void DataManager::SetUnlockCost(int value) { PlayerPrefs::SetInt(PlayerPrefKeys::UnlockCost, value); }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::DataManager);
