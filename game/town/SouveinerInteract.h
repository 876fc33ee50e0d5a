#pragma once
// The souvenir shop's entry: it opens the souvenir screen, and owns the stand point where tourists buy, which
// starts free.
#include "game/npc/WayPoint.h"
#include "game/town/TownInteractBase.h"

namespace dunmere {

class SouveinerInteract : public TownInteractBase {
public:
    platform::Ref<WayPoint> TouristStayPoint;  // where a tourist stands to buy a souvenir

    dunmere::TownType GetTownType() const override { return TownType::Souveiner; }

protected:
    void Start() override;
};

}  // namespace dunmere
