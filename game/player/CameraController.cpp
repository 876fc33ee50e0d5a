/*
 * Holds the camera at a fixed distance from the player, back along its own line of sight, and
 * tilts it when the player enters or leaves a dig area. Awake bounds the settings, FindPlayer then
 * looks up the player and subscribes to the teleport event, and LateUpdate glides towards
 * CalculatePosition as long as isFollowinPlayer is set. SetTweenCamera switches the following off
 * and saves the pose that SetCameraToPlayer later returns to, so the two belong together in that
 * order.
 */
#include "game/player/CameraController.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

namespace {

// The object carrying PlayerMovement: the manager's, or the first in the scene.
platform::Transform* FindPlayerTransform() {
    if (PlayerManager* manager = PlayerManager::Instance(); manager && manager->PlayerMovement)
        return &manager->PlayerMovement->transform();
    // The fallback passes over inactive objects and those already waiting to be destroyed, so the
    // camera does not attach to a player that is about to go.
    for (const auto& go : platform::EngineContext::Current().scene().objects())
        if (go->activeInHierarchy() && !go->isDestroyPending())
            if (auto* movement = go->GetComponent<PlayerMovement>()) return &movement->transform();
    return nullptr;
}

// "" when `value` is finite and in [lo, hi], else the problem.
std::string RangeProblem(const char* field, float value, float lo, float hi, const char* unit) {
    if (std::isfinite(value) && value >= lo && value <= hi) return {};
    std::ostringstream out;
    out << field << " is " << value << ", outside " << lo << ".." << hi << " " << unit;
    return out.str();
}

}  // namespace

// Only reports and changes nothing, so Awake has to call it before it bounds the values;
// afterwards there would be nothing left to find.
std::vector<std::string> CameraController::SettingsProblems() const {
    std::vector<std::string> problems;
    auto add = [&](std::string p) {
        if (!p.empty()) problems.push_back(std::move(p));
    };
    add(RangeProblem("distanceToPlayer", distanceToPlayer, MinDistanceToPlayer, MaxDistanceToPlayer, "world units"));
    add(RangeProblem("smoothTime", smoothTime, MinSmoothTime, MaxSmoothTime, "seconds"));
    add(RangeProblem("DigAreaRotX", DigAreaRotX, -MaxPitch, MaxPitch, "degrees"));
    if (auto* camera = GetComponent<platform::Camera>())
        add(RangeProblem("Camera.fieldOfView", camera->fieldOfView(), MinFieldOfView, MaxFieldOfView, "degrees"));
    return problems;
}

void CameraController::Awake() {
    if (!RegisterInstance(DuplicateRemoval::Object)) return;
    // Bad authored values are reported and replaced by the nearest sound ones (defaults for NaN).
    for (const std::string& problem : SettingsProblems())
        platform::Debug::LogError("CameraController '" + gameObject().name() + "': " + problem, this);
    // Infinity takes the fallback as NaN does, not the nearest limit; only finite values are
    // clamped.
    auto bound = [](float v, float lo, float hi, float fallback) {
        return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
    };
    distanceToPlayer = bound(distanceToPlayer, MinDistanceToPlayer, MaxDistanceToPlayer, 20);
    smoothTime = bound(smoothTime, MinSmoothTime, MaxSmoothTime, 0.3f);
    DigAreaRotX = bound(DigAreaRotX, -MaxPitch, MaxPitch, 60);
    if (auto* camera = GetComponent<platform::Camera>())
        camera->SetFieldOfView(bound(camera->fieldOfView(), MinFieldOfView, MaxFieldOfView, 60));
    // As long as no player is known, CalculatePosition gives back the camera's own position and
    // this moves nothing.
    transform().SetPosition(CalculatePosition());
    // Read before any tilt has run, so it keeps the starting pitch, which SetCameraNewPos returns
    // to when the player leaves the dig area.
    MapAreaRotX = transform().eulerAngles().x;
}

void CameraController::Start() { StartCoroutine(FindPlayer()); }

platform::Routine CameraController::FindPlayer() {
    PlayerTransform = FindPlayerTransform();
    if (PlayerManager* manager = PlayerManager::Instance())
        onTeleport_ = manager->OnTeleportPlayerToDigArea.Add([this](bool isIn) { SetCameraNewPos(isIn); });
    // The player takes its start placement in its own start step.
    co_await platform::NextFrame{};
    // Set directly, not smoothed, so the camera starts in place instead of gliding in from where
    // it stood.
    transform().SetPosition(CalculatePosition());
}

platform::Vector3 CameraController::CalculatePosition() const {
    if (!PlayerTransform) return transform().position();
    // The rotation decides the place: with forward (0, -0.6, 0.8), distance 20 and the player at
    // (5, 0, 5), the camera belongs at (5, 12, -11). A change of pitch therefore moves the goal as
    // well.
    return PlayerTransform->position() + (-transform().forward()).normalized() * distanceToPlayer;
}

void CameraController::LateUpdate() {
    if (!isFollowinPlayer) return;
    // SmoothDamp keeps its speed in velocity from one frame to the next, so nothing else should
    // write to that field while the camera follows.
    transform().SetPosition(platform::Vector3::SmoothDamp(transform().position(), CalculatePosition(), velocity,
                                                          smoothTime, platform::Time::deltaTime()));
}

void CameraController::SetCameraNewPos(bool isInDigArea) {
    isCameraZooming = isInDigArea;
    // A newer pitch change replaces one still running, so two never fight over the camera.
    if (pitch_) StopCoroutine(pitch_);
    pitch_ = StartCoroutine(PitchRoutine(isInDigArea ? DigAreaRotX : MapAreaRotX));
}

platform::Routine CameraController::PitchRoutine(float targetPitch) {
    float t = 0;
    platform::Vector3 r = transform().eulerAngles();
    while (t < PitchDuration) {
        // The blend below overwrites r, so the target pitch is put back in each round. Yaw and
        // roll aim at the values this routine wrote last.
        r.x = targetPitch;
        const platform::Vector3 c = transform().eulerAngles();
        // The share k applies to what is left of the turn, not to the whole: with 40 degrees to
        // go, k of 0.25 turns 10, and k of 0.5 in the next step turns 15 of the remaining 30.
        const float k = platform::Mathf::Clamp01(t / PitchDuration);
        // Per component, the short way round: an angle read back as 359.99 instead of 0 must not swing the camera.
        r = {c.x + platform::Mathf::DeltaAngle(c.x, r.x) * k, c.y + platform::Mathf::DeltaAngle(c.y, r.y) * k,
             c.z + platform::Mathf::DeltaAngle(c.z, r.z) * k};
        transform().SetEulerAngles(r);
        co_await platform::NextFrame{};
        t += platform::Time::deltaTime();
    }
    isFollowinPlayer = true;
}

void CameraController::SetTweenCamera(const platform::Transform& target, float duration) {
    // The pose is saved before the tweens start; a second call before the return would replace it
    // with wherever the camera is by then.
    lastPos = transform().position();
    lastRot = transform().rotation();
    // Otherwise LateUpdate would pull the camera back to the player in each frame of the tween.
    isFollowinPlayer = false;
    platform::TweenMove(transform(), target.position(), duration);
    platform::TweenRotateQuaternion(transform(), target.rotation(), duration);
}

void CameraController::SetCameraToPlayer(float duration) {
    // Both tweens last equally long, so the end of the rotation also marks the end of the move,
    // and following resumes only then.
    platform::TweenMove(transform(), lastPos, duration);
    // The tween dies with the camera, so the callback never outlives it.
    platform::TweenRotateQuaternion(transform(), lastRot, duration).OnComplete([this] { isFollowinPlayer = true; });
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::CameraController, FIELD(isFollowinPlayer), FIELD(distanceToPlayer), FIELD(smoothTime),
                  FIELD(DigAreaRotX), FIELD(MapAreaRotX), FIELD(isCameraZooming));
