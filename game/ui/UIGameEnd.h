#pragma once
// The end-of-dig screen, shown when a dig site is finished.
#include "platform/core/Component.h"

namespace dunmere {

class UIGameEnd : public platform::Behaviour {
public:
    // Fills the screen with the finished site's name and reward.
    void Initialize();
};

}  // namespace dunmere
