/*
 * Registers the hiring entry's two stay points as authored fields.
 */
#include "game/town/HireInteract.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_COMPONENT(dunmere::HireInteract, FIELD(PlayerStayTrans), FIELD(CameraStayTrans));
