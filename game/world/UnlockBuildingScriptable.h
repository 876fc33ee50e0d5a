#pragma once
// The authored record of one holder (a dig site or a town building): its name, its identity in stored keys, its
// price, its reward and the miniature shown when the site is done. The remaining price and the unlocked flag are
// stored per Index, so Index must be unique over all holders of the game.
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/core/Prefab.h"

namespace dunmere {

class UnlockBuildingScriptable : public platform::DataAsset {
public:
    static constexpr const char* UnlockAmountKeyPrefix = "unlockAmountKey";
    static constexpr const char* UnlockBuildingKeyPrefix = "unlockBuildingKey";
    static constexpr const char* UnlockableAreaKeyPrefix = "isUnlockableAreaKey";

    std::string Name;             // shown on the end-of-dig screen and in the dig analytics
    int Index = 0;                // identity in stored keys; unique over all holders
    int DefaultUnlockAmount = 0;  // full price in coins, >= 0
    int IncomeCurrency = 0;       // coins for finishing the site, >= 0
    platform::Ref<platform::Prefab> MiniatureObj;

    // Coins still to pay; the full price until a payment was stored.
    int CurrentUnlockAmount() const;
    void SetCurrentUnlockAmount(int amount);
    // Unlocked exactly when the stored value is 1.
    // A price was stored and nothing of it is left: only coin payments store a price.
    bool IsPaidInFull() const;
    bool IsUnlock() const;
    void SetIsUnlock(bool unlocked);

    std::string UnlockAmountKey() const { return UnlockAmountKeyPrefix + std::to_string(Index); }
    std::string UnlockBuildingKey() const { return UnlockBuildingKeyPrefix + std::to_string(Index); }
};

}  // namespace dunmere
