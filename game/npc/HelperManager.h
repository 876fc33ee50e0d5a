#pragma once
// The hired helpers: the list in hire order, the follow-slot event the player's slots listen to, and the calls
// forwarded to every helper when the player enters or leaves a site, finishes one or parks at a town building.
#include <vector>

#include "game/digging/DynamitedCubeData.h"
#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"

namespace dunmere {

class Helper;

class HelperManager : public platform::Behaviour, public SceneSingleton<HelperManager> {
public:
    platform::Event<int> OnUpdateFollowPoint;  // the helper count after a hire
    std::vector<platform::Ref<Helper>> CurrentHelperList;

    void TeleportToDigArea(bool isEnterToArea);
    void StopDigging();
    void StopFollowing(bool isStop);

    // The dynamite blast in the current dig site (see DynamiteBlast), with the blast range of the upgrade. The
    // templates default to the spawn registry's.
    platform::Ref<platform::Prefab> explosionParticleTemplate;
    platform::Ref<platform::Prefab> dynamiteTemplate;
    std::vector<DynamitedCubeData> DynamitedCube;  // the layers gathered by the last blast
    void ThrowDynamitToArea();

protected:
    void Awake() override;
};

}  // namespace dunmere
