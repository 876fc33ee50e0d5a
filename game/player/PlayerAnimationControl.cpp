/*
 * Turns the requested work state into two animator flags; without an animator among the children,
 * requests do nothing.
 */
#include "game/player/PlayerAnimationControl.h"

#include "platform/core/TypeRegistry.h"

namespace dunmere {

void PlayerAnimationControl::Awake() { PlayerAnim = GetComponentInChildren<platform::Animator>(true); }

void PlayerAnimationControl::SetPlayerAnim(PlayerAnimState state) {
    if (!PlayerAnim) return;
    switch (state) {
        // Each work state raises its own flag and leaves the other alone, so changing from Dig to
        // Cut needs None in between.
        case PlayerAnimState::Dig:
            PlayerAnim->SetBool(IsDiggingParameter, true);
            break;
        case PlayerAnimState::Cut:
            PlayerAnim->SetBool(IsCuttingParameter, true);
            break;
        case PlayerAnimState::None:
            PlayerAnim->SetBool(IsDiggingParameter, false);
            PlayerAnim->SetBool(IsCuttingParameter, false);
            break;
    }
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::PlayerAnimationControl);
