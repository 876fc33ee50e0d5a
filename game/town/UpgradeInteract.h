#pragma once
// The upgrade shop's entry: it opens the upgrade screen.
#include "game/town/TownInteractBase.h"

namespace dunmere {

class UpgradeInteract : public TownInteractBase {
public:
    dunmere::TownType GetTownType() const override { return TownType::Upgrade; }
};

}  // namespace dunmere
