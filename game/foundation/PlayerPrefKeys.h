#pragma once
// Key names of the player-wide progress values in the key-value store (the save format: changing one loses that
// value in every existing save).

namespace dunmere {

struct PlayerPrefKeys {
    static constexpr const char* HelperAmountKey = "HelperAmountKey";
    static constexpr const char* MapLevelKey = "MapLevelKey";
    static constexpr const char* ArtifactAmount = "ArtifactAmount";
    static constexpr const char* Version = "Version";
    static constexpr const char* Vibration = "Vibration";
    static constexpr const char* Currency = "Currency";
    static constexpr const char* UnlockCost = "UnlockCost";
    static constexpr const char* PlayerLevel = "PlayerLevel";
    static constexpr const char* PlayerPlayCount = "PlayerPlayCount";
};

}  // namespace dunmere
