#pragma once
// Application settings, once per run: the first GameManager keeps its object across scene loads, sets the frame
// rate and keeps the screen awake, and starts game analytics; the copy in a reloaded scene removes itself.
#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"

namespace dunmere {

class GameManager : public platform::Behaviour, public SceneSingleton<GameManager> {
public:
    static constexpr int TargetFrameRate = 60;  // frames per second

protected:
    void Awake() override;
};

}  // namespace dunmere
