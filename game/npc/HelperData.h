#pragma once
// The authored hiring data of the helpers: the id that keys the stored hire level, the picture of the hiring
// screen, the price of the first hire and its growth per hire.
#include <string>

#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace dunmere {

class HelperData : public platform::DataAsset {
public:
    static constexpr const char* LevelKeyPrefix = "helperLevelKey";

    int HelperId = 0;  // keys "helperLevelKey" + HelperId
    platform::Ref<platform::Sprite> HelperImage;
    int UpgradeAmount = 0;        // coins for the first hire, >= 0
    float UpgradeMultiplier = 1;  // price factor per hire, > 0

    // The hires so far (stored, default 0).
    int Level() const;
    void SetLevel(int level);
    // The next hire's price: round(ceil(UpgradeMultiplier ^ Level x UpgradeAmount)).
    int GetupgradeAmount() const;

    std::string LevelKey() const { return LevelKeyPrefix + std::to_string(HelperId); }
};

}  // namespace dunmere
