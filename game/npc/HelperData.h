#pragma once
// The authored hiring data of the helpers: the id that keys the stored hire level, the price of the first hire and
// its growth per hire.
#include "platform/core/DataAsset.h"
#include "platform/core/Ref.h"
#include "platform/ui/Sprite.h"

namespace dunmere {

class HelperData : public platform::DataAsset {
public:
    int HelperId = 0;  // keys "helperLevelKey" + HelperId
    platform::Ref<platform::Sprite> HelperImage;
    int UpgradeAmount = 0;        // coins for the first hire, >= 0
    float UpgradeMultiplier = 1;  // price factor per hire, > 0
};

}  // namespace dunmere
