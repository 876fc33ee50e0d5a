#pragma once
// The scene's single registry entry for the unlock system; a second one destroys its own object.
#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"

namespace dunmere {

class UnlockBuildingManager : public platform::Behaviour, public SceneSingleton<UnlockBuildingManager> {
protected:
    void Awake() override { RegisterInstance(DuplicateRemoval::Object); }
};

}  // namespace dunmere
