#pragma once
// The artifact store's entry: it opens the sell screen.
#include "game/town/TownInteractBase.h"

namespace dunmere {

class StoreInteract : public TownInteractBase {
public:
    dunmere::TownType GetTownType() const override { return TownType::Store; }
};

}  // namespace dunmere
