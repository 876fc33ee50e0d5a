#include "game/ui/UIGameStart.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_COMPONENT(dunmere::UIGameStart);
