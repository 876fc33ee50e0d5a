/*
 * Registers the upgrade shop's entry with its two authored stay points.
 */
#include "game/town/UpgradeInteract.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_COMPONENT(dunmere::UpgradeInteract, FIELD(PlayerStayTrans), FIELD(CameraStayTrans));
