/*
 * Steers the navigation agent from the joystick each frame and carries out the player manager's
 * events: teleport, lock and parking. The components found in Awake are used by Update, which does
 * nothing while movement is locked. A teleport runs as a routine in two halves: the first chooses
 * the tool, animation and target, the second, after the end of the frame, moves the player and
 * then the helpers.
 */
#include "game/player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "game/digging/DigArea.h"
#include "game/digging/DigAreaControl.h"
#include "game/digging/DigAreaManager.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/UpgradeManager.h"
#include "game/npc/HelperManager.h"
#include "game/player/PlayerAnimationControl.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerTool.h"
#include "game/ui/TutorialCanvas.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Mathf.h"

namespace dunmere {

void PlayerMovement::Awake() {
    animator_ = GetComponentInChildren<platform::Animator>(true);
    agent_ = GetComponent<platform::NavAgent>();
    // The velocity is set directly every frame; the agent's own path speed stays at zero.
    if (agent_) agent_->speed = 0;
    playerTool_ = GetComponent<PlayerTool>();
    animationControl_ = GetComponent<PlayerAnimationControl>();
    mainCamera_ = platform::Camera::main();
}

void PlayerMovement::Start() {
    joystick_ = platform::Joystick::Current();
    // Second try for a camera that was not there yet in Awake; without one, Update takes the
    // heading as 0.
    if (!mainCamera_) mainCamera_ = platform::Camera::main();
    if (PlayerManager* manager = PlayerManager::Instance()) {
        onTeleport_ = manager->OnTeleportPlayerToDigArea.Add([this](bool isEnter) { TeleportPlayer(isEnter); });
        onDisableMovement_ = manager->OnDisableMovement.Add([this](bool isDisable) { DisableMovement(isDisable); });
        onStay_ = manager->OnPlayerStay.Add([this](platform::Transform* target) { StayPlayerToTown(target); });
    }
    ShowTool();
}

float PlayerMovement::PlayerSpeed() const {
    const UpgradeManager* upgrades = UpgradeManager::Instance();
    // Without an upgrade manager the speed is 0: the character still turns to the stick but does
    // not walk. With the default maxSpeed an upgrade value of 25 gives 20.
    const float value = upgrades ? static_cast<float>(upgrades->GetValue(UpgradeContentType::PlayerSpeed)) : 0.0f;
    return platform::Mathf::Clamp(value, 0.0f, maxSpeed);
}

void PlayerMovement::Update() {
    if (isMovementDisable) return;
    if (!joystick_) joystick_ = platform::Joystick::Current();
    const platform::Vector2 d = joystick_ ? joystick_->Direction() : platform::Vector2{};
    if (PlayerManager* manager = PlayerManager::Instance()) manager->PlayerSpeedVector = d;
    if (animator_ && agent_) animator_->SetFloat(VelocityParameter, agent_->velocity().magnitude());

    const float sqrLength = d.sqrMagnitude();
    IsPlayerWalking = sqrLength >= SteeringEpsilon;
    // Returning here also keeps the division by the stick's length below away from zero.
    if (!IsPlayerWalking) {
        if (animationControl_) animationControl_->SetPlayerAnim(PlayerAnimState::None);
        return;
    }
    if (animationControl_) animationControl_->SetPlayerAnim(animState);

    // Turn the stick by the camera's heading, so pushing up walks away from the camera.
    const float yaw = mainCamera_ ? mainCamera_->transform().eulerAngles().y : 0.0f;
    // With the camera at yaw 90, theta is -90 degrees, c is 0 and s is -1, so stick up (0, 1)
    // becomes (1, 0, 0), the camera's own forward.
    const float theta = -yaw * platform::Mathf::Deg2Rad;
    const float c = std::cos(theta), s = std::sin(theta);
    // Turning keeps the stick's length, so dividing by that length leaves exactly the speed: stick
    // (0.3, 0.4) has length 0.5, and at speed 6 the factor 12 gives 6 again.
    const platform::Vector3 direction{d.x * c - d.y * s, 0, d.x * s + d.y * c};
    // Full speed whatever the deflection.
    if (agent_) agent_->SetVelocity(direction * (PlayerSpeed() / std::sqrt(sqrLength)));
    const platform::Quaternion facing = platform::Quaternion::LookRotation(direction);
    // At 60 frames per second k is 0.5, half of the remaining turn; at 30 or fewer it reaches 1
    // and the character faces the direction at once.
    const float k = std::min(1.0f, TurnRate * platform::Time::deltaTime());
    transform().SetRotation(platform::Quaternion::Slerp(transform().rotation(), facing, k));
}

void PlayerMovement::DisableMovement(bool isDisable) {
    if (agent_) agent_->SetEnabled(!isDisable);
    isMovementDisable = isDisable;
    // Update stops writing this parameter while locked, so without the reset the walking animation
    // would keep its last speed.
    if (animator_) animator_->SetFloat(VelocityParameter, 0);
}

void PlayerMovement::StayPlayerToTown(platform::Transform* target) {
    if (!target) return;
    const platform::Vector3 at = target->position();
    transform().SetPositionAndRotation({at.x, transform().position().y, at.z}, target->rotation());
}

void PlayerMovement::TeleportPlayer(bool isEnterToArea) { StartCoroutine(TeleportRoutine(isEnterToArea)); }

void PlayerMovement::ShowTool() {
    if (playerTool_) playerTool_->SetPlayerTool(toolType);
}

platform::Routine PlayerMovement::TeleportRoutine(bool isEnterToArea) {
    // The agent stays off across the wait below, until the player stands at the target.
    if (agent_) agent_->SetEnabled(false);
    UIManager* ui = UIManager::Instance();
    const int mapLevel = DataManager::MapLevel();
    if ((mapLevel == 1 || mapLevel == 2) && ui && ui->TutorialCanvas && ui->TutorialCanvas->gameObject().activeSelf())
        ui->TutorialCanvas->SetBridgeTutorial(!isEnterToArea);

    DigAreaManager* sites = DigAreaManager::Instance();
    DigAreaControl* site = sites ? sites->CurrentDigAreaControl.get() : nullptr;
    if (!site) {
        // Nothing to teleport to: the player stays where it is and may walk on.
        platform::Debug::LogError("Teleport without a current dig site", this);
        // Undoes the disabling above, except for a locked player, whose agent has to stay off.
        if (agent_ && !isMovementDisable) agent_->SetEnabled(true);
        co_return;
    }
    platform::Vector3 target;
    if (isEnterToArea) {
        if (site->DigArea) site->DigArea->ActivateArea();
        if (TutorialManager* tutorial = TutorialManager::Instance();
            tutorial && !tutorial->IsCurrentTutoCompleted(TutorialType::DigArea)) {
            // Stored at once: kept only in memory, the next launch's first entry would take away whichever
            // step's arrow stands then.
            tutorial->SaveCompletionData(TutorialType::DigArea);
            if (tutorial->ArrowType() == TutorialType::DigArea) tutorial->DestroyArrow();
        }
        site->ActivateCollider(false);
        // The tool type also marks the player as inside a site: PlayerDigger::ExitDiggingArea
        // unlocks and takes out the player only while it is the pickaxe.
        toolType = PlayerToolType::PickaxeTool;
        animState = PlayerAnimState::Dig;
        const platform::Transform* enter = site->TPEnterPoint();
        target = (enter ? enter->position() : site->transform().position()) + platform::Vector3::up() * EnterHeight;
    } else {
        site->ActivateCollider(true);
        toolType = PlayerToolType::None;
        animState = PlayerAnimState::None;
        // Without a return point the player leaves the site in state only and keeps its position.
        target = site->TPReturnPoint ? site->TPReturnPoint->position() : transform().position();
    }

    // Raw pointers taken before the wait are not used after it: the managers are looked up again,
    // and target is a plain copy.
    co_await platform::WaitForEndOfFrame{};

    if (UIManager* screens = UIManager::Instance()) screens->ActivateDigAreaExitButton(isEnterToArea);
    transform().SetPosition(target);
    if (agent_) agent_->SetEnabled(true);
    // Helpers follow only once the player has been placed, so whatever reads its position from
    // here on gets the new one.
    if (HelperManager* helpers = HelperManager::Instance()) helpers->TeleportToDigArea(isEnterToArea);
    // toolType changed before the wait, but the visible tool is updated only now, on arrival.
    ShowTool();
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::PlayerMovement, FIELD(toolType), FIELD(animState), FIELD(isMovementDisable),
                  FIELD(IsPlayerWalking), FIELD(maxSpeed));
