#include "game/npc/TouristCoinData.h"

#include <cstdint>

#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

int TouristCoinData::Level() const {
    return platform::Prefs::GetInt(CoinLevelKeyPrefix + std::to_string(Index), defaultIncome);
}

int TouristCoinData::GetCoinIncome() const {
    // Unsigned multiplication: the wrap is defined, where signed overflow would not be.
    const uint32_t product =
        static_cast<uint32_t>(defaultIncome) * static_cast<uint32_t>(multiplier) * static_cast<uint32_t>(Level());
    return static_cast<int>(product);
}

}  // namespace dunmere

DUNMERE_ASSET(dunmere::TouristCoinData, FIELD(Index), FIELD(defaultIncome), FIELD(multiplier));
