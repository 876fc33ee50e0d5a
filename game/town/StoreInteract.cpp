/*
 * Registers the store entry's two stay points as authored fields.
 */
#include "game/town/StoreInteract.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_COMPONENT(dunmere::StoreInteract, FIELD(PlayerStayTrans), FIELD(CameraStayTrans));
