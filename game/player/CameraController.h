#pragma once
// The one camera: it follows the player at a fixed distance along its own viewing direction with critically
// damped smoothing, tilts to the dig-site pitch on entering a site and back on leaving (over a quarter second),
// and can be lent to look at a target and handed back to the player.
#include <string>
#include <vector>

#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"

namespace dunmere {

class CameraController : public platform::Behaviour, public SceneSingleton<CameraController> {
public:
    static constexpr float PitchDuration = 0.25f;  // seconds of the pitch change on site entry and exit
    // Bounds of the authored values: out of them (or NaN) the smoothing and placement math would break.
    static constexpr float MinDistanceToPlayer = 0.1f;  // world units
    static constexpr float MaxDistanceToPlayer = 500;   // world units
    static constexpr float MinSmoothTime = 0.01f;       // seconds
    static constexpr float MaxSmoothTime = 10;          // seconds
    static constexpr float MaxPitch = 89;               // degrees either way from level, for DigAreaRotX
    static constexpr float MinFieldOfView = 1;          // degrees, of the camera on the same object
    static constexpr float MaxFieldOfView = 179;        // degrees

    // Every authored value out of its bound, one problem each ("smoothTime is 0, outside 0.01..10 seconds").
    std::vector<std::string> SettingsProblems() const;

    bool isFollowinPlayer = true;
    float distanceToPlayer = 20;  // world units from the player along the view direction, > 0
    float smoothTime = 0.3f;      // seconds of the follow smoothing, > 0
    float DigAreaRotX = 60;       // degrees of pitch inside a dig site
    float MapAreaRotX = 0;        // degrees of pitch in the open world: the camera's own when it wakes
    platform::Vector3 lastPos;    // placement kept while the camera looks at a target
    platform::Quaternion lastRot;
    platform::Vector3 velocity;  // state of the smoothing
    platform::Ref<platform::Transform> PlayerTransform;
    bool isCameraZooming = false;  // the camera has the dig-site pitch

    // Where the camera belongs: distanceToPlayer behind the player along its view; without a player, where it is.
    platform::Vector3 CalculatePosition() const;
    void SetCameraNewPos(bool isInDigArea);
    // Looks at `target` (its position and rotation over `duration` seconds), keeping where it was; stops following.
    void SetTweenCamera(const platform::Transform& target, float duration);
    // Goes back to where it was before SetTweenCamera; following resumes when the turn back has finished.
    void SetCameraToPlayer(float duration);

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

private:
    platform::Routine FindPlayer();
    platform::Routine PitchRoutine(float targetPitch);

    platform::Subscription onTeleport_;
    platform::Ref<platform::RoutineState> pitch_;
};

}  // namespace dunmere
