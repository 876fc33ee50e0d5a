#pragma once
// A hired helper: follows the player in its slot, digs beside it inside sites, and is teleported with it.
#include "platform/core/Component.h"

namespace dunmere {

class Helper : public platform::Behaviour {
public:
    void TeleportDigArea(bool isEnterToArea);
    void StopFollowing(bool isStop);
    void StopDigging();
};

}  // namespace dunmere
