#pragma once
// The player's walking: each frame the joystick steers the navigation agent by velocity, relative to the
// camera's heading and always at the full upgraded speed; the character turns to where it walks and plays its
// work animation while moving. It also locks steering, parks the player at a town building and runs the
// teleport into and out of dig sites.
#include "game/player/PlayerAnimState.h"
#include "game/player/PlayerToolType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/input/Joystick.h"
#include "platform/math/Vector.h"
#include "platform/navigation/NavAgent.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"

namespace dunmere {

class PlayerTool;
class PlayerAnimationControl;

class PlayerMovement : public platform::Behaviour {
public:
    static constexpr const char* VelocityParameter = "Velocity";
    static constexpr float TurnRate = 30;             // rotation interpolation per second of frame time
    static constexpr float EnterHeight = 0.5f;        // world units above the site's enter point
    static constexpr float SteeringEpsilon = 1e-10f;  // squared stick length below which it counts as centred

    PlayerToolType toolType = PlayerToolType::None;
    PlayerAnimState animState = PlayerAnimState::None;  // played while moving
    bool isMovementDisable = false;
    bool IsPlayerWalking = false;  // the stick is off centre this frame
    float maxSpeed = 20;           // world units per second, >= 0: upper clamp of the walking speed

    // The upgraded walking speed, clamped to 0 .. maxSpeed.
    float PlayerSpeed() const;

    // The agent is enabled exactly when steering is allowed.
    void DisableMovement(bool isDisable);
    // Stands the player at the target's x and z (keeping its height), turned as the target; no target: stays.
    void StayPlayerToTown(platform::Transform* target);
    void TeleportPlayer(bool isEnterToArea);

    platform::NavAgent* agent() const { return agent_.get(); }
    PlayerTool* playerTool() const { return playerTool_.get(); }
    PlayerAnimationControl* animationControl() const { return animationControl_.get(); }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    platform::Routine TeleportRoutine(bool isEnterToArea);
    void ShowTool();

    platform::Ref<platform::Animator> animator_;
    platform::Ref<platform::NavAgent> agent_;
    platform::Ref<PlayerTool> playerTool_;
    platform::Ref<PlayerAnimationControl> animationControl_;
    platform::Ref<platform::Camera> mainCamera_;
    platform::Ref<platform::Joystick> joystick_;
    platform::Subscription onTeleport_;
    platform::Subscription onDisableMovement_;
    platform::Subscription onStay_;
};

}  // namespace dunmere
