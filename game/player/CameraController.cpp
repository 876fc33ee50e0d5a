#include "game/player/CameraController.h"

#include "game/player/PlayerManager.h"
#include "game/player/PlayerMovement.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/math/Mathf.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

namespace {

// The object carrying PlayerMovement: the manager's, or the first in the scene.
platform::Transform* FindPlayerTransform() {
    if (PlayerManager* manager = PlayerManager::Instance(); manager && manager->PlayerMovement)
        return &manager->PlayerMovement->transform();
    for (const auto& go : platform::EngineContext::Current().scene().objects())
        if (go->activeInHierarchy() && !go->isDestroyPending())
            if (auto* movement = go->GetComponent<PlayerMovement>()) return &movement->transform();
    return nullptr;
}

}  // namespace

void CameraController::Awake() {
    if (!RegisterInstance(DuplicateRemoval::Object)) return;
    transform().SetPosition(CalculatePosition());
    MapAreaRotX = transform().eulerAngles().x;
}

void CameraController::Start() { StartCoroutine(FindPlayer()); }

platform::Routine CameraController::FindPlayer() {
    PlayerTransform = FindPlayerTransform();
    if (PlayerManager* manager = PlayerManager::Instance())
        onTeleport_ = manager->OnTeleportPlayerToDigArea.Add([this](bool isIn) { SetCameraNewPos(isIn); });
    // The player takes its start placement in its own start step.
    co_await platform::NextFrame{};
    transform().SetPosition(CalculatePosition());
}

platform::Vector3 CameraController::CalculatePosition() const {
    if (!PlayerTransform) return transform().position();
    return PlayerTransform->position() + (-transform().forward()).normalized() * distanceToPlayer;
}

void CameraController::LateUpdate() {
    if (!isFollowinPlayer) return;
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
        r.x = targetPitch;
        const platform::Vector3 c = transform().eulerAngles();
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
    lastPos = transform().position();
    lastRot = transform().rotation();
    isFollowinPlayer = false;
    platform::TweenMove(transform(), target.position(), duration);
    platform::TweenRotateQuaternion(transform(), target.rotation(), duration);
}

void CameraController::SetCameraToPlayer(float duration) {
    platform::TweenMove(transform(), lastPos, duration);
    // The tween dies with the camera, so the callback never outlives it.
    platform::TweenRotateQuaternion(transform(), lastRot, duration).OnComplete([this] { isFollowinPlayer = true; });
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::CameraController, FIELD(isFollowinPlayer), FIELD(distanceToPlayer), FIELD(smoothTime),
                  FIELD(DigAreaRotX), FIELD(MapAreaRotX), FIELD(isCameraZooming));
