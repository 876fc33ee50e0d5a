#pragma once
// The hired helpers: the list in hire order, the follow-slot event the player's slots listen to, and the calls
// forwarded to every helper when the player enters or leaves a site, finishes one or parks at a town building.
#include <vector>

#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace dunmere {

class Helper;

class HelperManager : public platform::Behaviour, public SceneSingleton<HelperManager> {
public:
    platform::Event<int> OnUpdateFollowPoint;  // the helper count after a hire
    std::vector<platform::Ref<Helper>> CurrentHelperList;

    void TeleportToDigArea(bool isEnterToArea);
    void StopDigging();
    void StopFollowing(bool isStop);

protected:
    void Awake() override;
};

}  // namespace dunmere
