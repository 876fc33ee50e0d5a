#include "game/npc/TouristCoinData.h"

#include "platform/core/TypeRegistry.h"

DUNMERE_ASSET(dunmere::TouristCoinData, FIELD(Index), FIELD(defaultIncome), FIELD(multiplier));
