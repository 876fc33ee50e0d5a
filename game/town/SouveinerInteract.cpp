/*
 * Clears the selected mark of the tourist stand point at start, if one is authored.
 */
#include "game/town/SouveinerInteract.h"

#include "platform/core/TypeRegistry.h"

namespace dunmere {

void SouveinerInteract::Start() {
    if (TouristStayPoint) TouristStayPoint->isSelected = false;
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::SouveinerInteract, FIELD(PlayerStayTrans), FIELD(CameraStayTrans), FIELD(TouristStayPoint));
