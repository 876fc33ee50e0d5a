#pragma once
// An authored upgradable content (a town upgrade, a souvenir, the artifact income): a level stored on the device
// under "levelKey" + ContentName, a value that grows geometrically with the level and the price of the next level,
// both computed in single precision as the shipped balance was tuned with.
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace dunmere {

class ContentScriptableBase : public platform::DataAsset {
public:
    static constexpr const char* LevelKeyPrefix = "levelKey";

    std::string ContentName;                      // unique over all contents; suffix of the level key
    platform::Ref<platform::Sprite> ContentIcon;  // icon for the town screens
    float DefaultValue = 0;                       // value at level 0
    float ValueMultiplier = 1;                    // factor per level applied to the value, > 0
    std::string ValueSign = "$";                  // unit shown after the value
    int DefaultUpgradeAmount = 0;                 // coins for the first upgrade
    float UpgradeMultiplier = 1;                  // factor per level applied to the price, > 0

    int Level() const;
    void SetLevel(int level);

    // round(ceil(DefaultValue x ValueMultiplier ^ Level)).
    int GetValueAmount() const;
    // round(ceil(UpgradeMultiplier ^ Level x DefaultUpgradeAmount)).
    int GetUpgradeAmount() const;

    // The formula shared by both amounts (and the hire price): ceil of `base` x `multiplier` ^ `level` in single
    // precision, as a whole number. Amounts beyond the int range saturate instead of wrapping negative, which
    // would make an unaffordable level free.
    static int GeometricAmount(float base, float multiplier, int level);

    std::string LevelKey() const { return LevelKeyPrefix + ContentName; }
};

}  // namespace dunmere
