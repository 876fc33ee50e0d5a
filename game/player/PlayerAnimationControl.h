#pragma once
// The player's work animations: the animation flags "IsDigging" and "IsCutting" of the controller found in the
// player's children. A flag set by Dig or Cut stays until None is asked for.
#include "game/player/PlayerAnimState.h"
#include "platform/core/Component.h"
#include "platform/render/Animator.h"

namespace dunmere {

class PlayerAnimationControl : public platform::Behaviour {
public:
    static constexpr const char* IsDiggingParameter = "IsDigging";
    static constexpr const char* IsCuttingParameter = "IsCutting";

    platform::Ref<platform::Animator> PlayerAnim;

    void SetPlayerAnim(PlayerAnimState state);

protected:
    void Awake() override;
};

}  // namespace dunmere
