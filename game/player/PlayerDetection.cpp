#include "game/player/PlayerDetection.h"

#include "game/npc/TouristCoin.h"
#include "game/player/HapticManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace dunmere {

void PlayerDetection::OnTriggerEnter(platform::Collider& other) {
    if (!other.CompareTag(TouristCoinTag)) return;
    TouristCoin* coin = other.GetComponent<TouristCoin>();
    if (!coin) return;
    // The coin flies to the player's body, which carries the movement (this trigger may sit on a child of it).
    PlayerManager* manager = PlayerManager::Instance();
    platform::Transform& player =
        manager && manager->PlayerMovement ? manager->PlayerMovement->transform() : transform().root();
    coin->GoToPlayer(player);
    if (HapticManager* haptics = HapticManager::Instance()) haptics->GenerateHaptic(HapticType::MediumImpact);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::PlayerDetection);
