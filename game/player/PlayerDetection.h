#pragma once
// The player's pick-up trigger for tourist coins: a coin that touches it flies to the player, with a haptic.
#include "platform/core/Component.h"

namespace dunmere {

class PlayerDetection : public platform::Behaviour {
public:
    static constexpr const char* TouristCoinTag = "TouristCoin";

protected:
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace dunmere
