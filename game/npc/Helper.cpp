/*
 * Keeps one helper in its slot beside the player and switches it between town and dig-site
 * behaviour. Update asks PlayerFollowData for the slot position, sends the agent there and turns
 * the body; isFollowingPlayer gates the whole method, and IsDigging adds the dig animation.
 * Initialize has to come after the helper is placed, because it switches the agent on where the
 * object stands. TeleportDigArea sets the IsDigging flag and speed factor that later updates use.
 */
#include "game/npc/Helper.h"

#include <algorithm>

#include "game/player/PlayerFollowData.h"
#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Quaternion.h"

namespace dunmere {

void Helper::Awake() {
    nmAgent = GetComponent<platform::NavAgent>();
    // Read before Update starts overwriting the agent's acceleration, so the floor used there
    // stays the authored value.
    if (nmAgent) baseAcceleration_ = nmAgent->acceleration;
    helperAnim = GetComponentInChildren<platform::Animator>(true);
    if (PlayerMovement* player = Player()) playerFollowData = player->GetComponent<PlayerFollowData>();
}

PlayerMovement* Helper::Player() const {
    PlayerManager* manager = PlayerManager::Instance();
    return manager ? manager->PlayerMovement.get() : nullptr;
}

void Helper::SetAnim(const char* name, bool value) {
    if (helperAnim) helperAnim->SetBool(name, value);
}

void Helper::Initialize(int _index) {
    index = _index;
    if (nmAgent) nmAgent->SetEnabled(true);
    if (ShovelObj) ShovelObj->SetActive(false);
    BeginFollow();
    helperSpeedFac = 1;
}

void Helper::BeginFollow() {
    if (nmAgent) nmAgent->SetEnabled(true);
    isFollowingPlayer = true;
    IsDigging = false;
}

void Helper::Update() {
    if (!isFollowingPlayer) return;
    PlayerMovement* player = Player();
    if (!player) return;
    if (!playerFollowData) playerFollowData = player->GetComponent<PlayerFollowData>();
    if (!playerFollowData) return;

    FollowingDest = playerFollowData->GetFollowPos(index);
    if (player->IsPlayerWalking) {
        if (AgentOn()) {
            nmAgent->speed = player->PlayerSpeed() * helperSpeedFac;
            nmAgent->SetDestination(FollowingDest);
        }
    } else if (!IsDigging && platform::Vector3::Distance(transform().position(), FollowingDest) > ArriveDistance) {
        // Left behind while the player stands: walk up to the slot (at the last speed set).
        if (!AgentOn()) return;
        nmAgent->SetDestination(FollowingDest);
        SetAnim(WalkingParameter, true);
        // Going on would clear the walk flag again, since the player stands, and turn the helper
        // to the player's facing while it still walks.
        return;
    }
    SetAnim(WalkingParameter, player->IsPlayerWalking);
    if (IsDigging) {
        const platform::NavAgent* playerAgent = player->agent();
        // In a site the dig animation runs only while the player's agent is moving.
        SetAnim(DiggingParameter, playerAgent && playerAgent->velocity() != platform::Vector3::zero());
    }
    if (AgentOn() && nmAgent->hasPath()) {
        platform::Vector3 toTarget = nmAgent->steeringTarget() - transform().position();
        toTarget.y = 0;
        // The turn onto the path sets the pull; heading straight at the slot it would be none at all and the
        // agent could neither start nor keep up, so the authored acceleration stays the least.
        const float angle = platform::Vector3::Angle(transform().forward(), toTarget);
        // At speed 3 a turn of 90 degrees gives 90 x 3 x 4 = 1080; at 0 degrees the product is 0
        // and baseAcceleration_ applies.
        nmAgent->acceleration = std::max(baseAcceleration_, angle * nmAgent->speed * AccelerationPerDegree);
    }
    const platform::Quaternion facing = platform::Quaternion::LookRotation(player->transform().forward());
    // At RotSpeed 30 a frame of 1/60 s closes half of the remaining turn; 1/20 s would give 1.5,
    // so the share is capped at 1.
    transform().SetRotation(platform::Quaternion::Slerp(transform().rotation(), facing,
                                                        std::min(1.0f, platform::Time::deltaTime() * RotSpeed)));
}

void Helper::TeleportDigArea(bool isEnterToArea) { StartCoroutine(TeleportRoutine(isEnterToArea)); }

platform::Routine Helper::TeleportRoutine(bool isEnterToArea) {
    // An enabled agent moves the transform itself, so it is off while the position is set
    // directly. Meanwhile AgentOn is false and Update gives it no destination.
    if (nmAgent) nmAgent->SetEnabled(false);
    co_await platform::WaitForEndOfFrame{};
    if (playerFollowData) transform().SetPosition(playerFollowData->GetFollowPos(index));
    if (nmAgent) nmAgent->SetEnabled(true);
    if (ShovelObj) ShovelObj->SetActive(isEnterToArea);
    IsDigging = isEnterToArea;
    helperSpeedFac = isEnterToArea ? DigAreaSpeedFactor : 1.0f;
}

void Helper::StopFollowing(bool isStop) {
    isFollowingPlayer = !isStop;
    SetAnim(WalkingParameter, false);
}

// The shovel and the dig-site speed stay as they are until TeleportDigArea(false).
void Helper::StopDigging() {
    IsDigging = false;
    SetAnim(DiggingParameter, false);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::Helper, FIELD(isFollowingPlayer), FIELD(IsDigging), FIELD(RotSpeed), FIELD(helperSpeedFac),
                  FIELD(index), FIELD(ShovelObj));
