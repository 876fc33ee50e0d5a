#pragma once
// A hired helper: it walks to its slot beside the player while the player walks (at the player's speed, turning
// to the player's facing), is teleported with the player into and out of dig sites, where it shows its shovel,
// walks half as fast again and digs whatever its shovel's trigger touches, and stands still while the player is
// parked at a town building.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector.h"
#include "platform/navigation/NavAgent.h"
#include "platform/render/Animator.h"

namespace dunmere {

class PlayerFollowData;
class PlayerMovement;

class Helper : public platform::Behaviour {
public:
    static constexpr const char* WalkingParameter = "IsWalking";
    static constexpr const char* DiggingParameter = "IsDigging";
    static constexpr float ArriveDistance = 0.25f;     // world units: a standing helper closer than this stays
    static constexpr float DigAreaSpeedFactor = 1.5f;  // inside a dig site
    static constexpr float AccelerationPerDegree = 4;  // x agent speed: turning onto the path brakes and pulls

    bool isFollowingPlayer = false;
    bool IsDigging = false;  // inside a dig site
    float RotSpeed = 30;     // per second of frame time, > 0: how fast it turns to the player's facing
    float helperSpeedFac = 1;
    int index = 0;  // place in the helper list: its follow slot
    platform::Vector3 FollowingDest;
    platform::Ref<platform::GameObject> ShovelObj;  // shown only inside dig sites; carries the dig trigger
    platform::Ref<platform::NavAgent> nmAgent;
    platform::Ref<platform::Animator> helperAnim;
    platform::Ref<PlayerFollowData> playerFollowData;

    void Initialize(int _index);
    void BeginFollow();
    // Goes with the player: the agent is off until the end of the frame, then the helper stands at its slot.
    void TeleportDigArea(bool isEnterToArea);
    void StopFollowing(bool isStop);
    void StopDigging();

protected:
    void Awake() override;
    void Update() override;

private:
    platform::Routine TeleportRoutine(bool isEnterToArea);
    PlayerMovement* Player() const;
    void SetAnim(const char* name, bool value);
    bool AgentOn() const { return nmAgent && nmAgent->isActiveAndEnabled(); }

    float baseAcceleration_ = 0;  // the template's, world units per second squared
};

}  // namespace dunmere
