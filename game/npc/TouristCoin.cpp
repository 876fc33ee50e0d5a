#include "game/npc/TouristCoin.h"

#include "platform/core/TypeRegistry.h"

namespace dunmere {

// The flight and the payout come with the tourists.
void TouristCoin::GoToPlayer(platform::Transform& player) { (void)player; }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::TouristCoin);
