#pragma once
// The player-wide progress (coins, carried artifacts, level, play count, map level, helpers, first-launch and
// vibration flags) as static accessors on the key-value store: every read goes to the store with its default and
// every write is stored at once. Coins change only through SetCurrency, so each change raises OnCurrencyUpdate.
#include <cstdint>
#include <string>

#include "game/foundation/StaticEvent.h"
#include "platform/core/Component.h"

namespace dunmere {

// a + b kept in the int range: stored counts and balances stop at the ends instead of wrapping to the other sign.
constexpr int SaturatingAdd(int a, int64_t b) {
    const int64_t sum = int64_t{a} + b;
    return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int>(sum);
}

class DataManager : public platform::Behaviour {
public:
    static constexpr int DefaultCurrencyAmount = 1000;
    static constexpr int defaultArtifactAmount = 0;
    static constexpr int DefaultUnlockCost = 100;

    static int Currency();
    static void SetCurrency(int value);       // raises OnCurrencyUpdate, also when the value is unchanged
    static void AddCurrency(int64_t amount);  // saturating
    static int ArtifactAmount();
    static void SetArtifactAmount(int value);       // raises OnArtifactUpdate
    static void AddArtifactAmount(int64_t amount);  // saturating
    static int CurrentLevel();
    static void SetCurrentLevel(int value);  // raises OnLevelUpdate
    static int PlayerPlayCount();
    static void SetPlayerPlayCount(int value);
    static int MapLevel();
    static void SetMapLevel(int value);
    static int HelperAmount();
    static void SetHelperAmount(int value);
    static bool FirstOpen();
    static void SetFirstOpen(bool value);
    static bool Vibration();
    static void SetVibration(bool value);
    static std::string Version();
    static void SetVersion(const std::string& value);
    static int UnlockCost();
    static void SetUnlockCost(int value);

    struct CurrencyUpdateTag;
    struct ArtifactUpdateTag;
    struct LevelUpdateTag;
    static constexpr StaticEvent<CurrencyUpdateTag> OnCurrencyUpdate{};
    static constexpr StaticEvent<ArtifactUpdateTag> OnArtifactUpdate{};
    static constexpr StaticEvent<LevelUpdateTag> OnLevelUpdate{};

    // A stored bool reads true only when the stored integer is exactly 1; it is written as 1 or 0.
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetBool(const std::string& key, bool value);
};

}  // namespace dunmere
