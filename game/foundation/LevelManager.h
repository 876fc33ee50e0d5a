#pragma once
// Level templates, used in a cycle: level n builds template n modulo their count.
#include <vector>

#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace dunmere {

class LevelManager : public platform::Behaviour, public SceneSingleton<LevelManager> {
public:
    std::vector<platform::Ref<platform::Prefab>> Levels;

    // Instantiates the template of the current level (for the scene's own use). With no templates it logs and
    // builds nothing.
    platform::GameObject* Initialize();

protected:
    void Awake() override;
};

}  // namespace dunmere
