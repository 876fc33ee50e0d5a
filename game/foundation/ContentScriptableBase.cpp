#include "game/foundation/ContentScriptableBase.h"

#include <cmath>
#include <limits>

#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"

namespace dunmere {

int ContentScriptableBase::Level() const { return platform::Prefs::GetInt(LevelKey(), 0); }
void ContentScriptableBase::SetLevel(int level) { platform::Prefs::SetInt(LevelKey(), level); }

int ContentScriptableBase::GeometricAmount(float base, float multiplier, int level) {
    // The power is taken in double and rounded to float, the product and the ceiling in float: the values the
    // balance tables were made with (10 x 1.1^1 gives 11, not 12).
    float power = static_cast<float>(std::pow(static_cast<double>(multiplier), static_cast<double>(level)));
    float amount = std::ceil(base * power);
    if (std::isnan(amount)) return 0;
    if (amount >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (amount <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(std::nearbyint(amount));
}

int ContentScriptableBase::GetValueAmount() const { return GeometricAmount(DefaultValue, ValueMultiplier, Level()); }

int ContentScriptableBase::GetUpgradeAmount() const {
    return GeometricAmount(static_cast<float>(DefaultUpgradeAmount), UpgradeMultiplier, Level());
}

}  // namespace dunmere

DUNMERE_ASSET(dunmere::ContentScriptableBase, FIELD(ContentName), FIELD(ContentIcon), FIELD(DefaultValue),
              FIELD(ValueMultiplier), FIELD(ValueSign), FIELD(DefaultUpgradeAmount), FIELD(UpgradeMultiplier));
