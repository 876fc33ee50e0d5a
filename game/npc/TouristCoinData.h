#pragma once
// The authored income of the coins that tourists drop: its level is stored under "coinLevelKey" + Index.
#include <string>

#include "platform/core/DataAsset.h"

namespace dunmere {

class TouristCoinData : public platform::DataAsset {
public:
    int Index = 0;          // keys the stored level; unique over tourist coin records
    int defaultIncome = 0;  // the level when none is stored
    int multiplier = 0;

    static constexpr const char* CoinLevelKeyPrefix = "coinLevelKey";

    // The stored level, defaultIncome when none is stored.
    int Level() const;
    // Coins paid per collected coin: defaultIncome x multiplier x level, wrapping as 32-bit integers do.
    int GetCoinIncome() const;
};

}  // namespace dunmere
