#pragma once
// The tourists: finished dig sites receive them.
#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"

namespace dunmere {

class DigAreaInfo;

class TouristManager : public platform::Behaviour, public SceneSingleton<TouristManager> {
public:
    // Sends tourists to a finished site (when it is finished, and one frame after a finished site starts).
    void SpawnTourist(DigAreaInfo& digAreaInfo);

protected:
    void Awake() override;
};

}  // namespace dunmere
