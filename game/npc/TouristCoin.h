#pragma once
// A coin dropped by a tourist; the player picks it up by touching it.
#include "platform/core/Component.h"

namespace dunmere {

class TouristCoin : public platform::Behaviour {
public:
    // Flies to the player and pays out.
    void GoToPlayer(platform::Transform& player);
};

}  // namespace dunmere
