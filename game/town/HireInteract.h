#pragma once
// The hiring office's entry: it opens the hiring screen.
#include "game/town/TownInteractBase.h"

namespace dunmere {

class HireInteract : public TownInteractBase {
public:
    dunmere::TownType GetTownType() const override { return TownType::Hire; }
};

}  // namespace dunmere
