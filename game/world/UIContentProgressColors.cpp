/*
 * Registers the progress colour asset with its one data field.
 */
#include "game/world/UIContentProgressColors.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_ASSET(dunmere::UIContentProgressColors, FIELD(ProgressColorPerPage));
