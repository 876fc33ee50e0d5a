#pragma once
// The store's entry: standing in it fills the HUD's radial bar, which parks the player at the store, turns the
// camera to the counter and opens the sell screen; stepping out cancels the bar.
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace dunmere {

class ArtifactSellCanvas;

class StoreEntryTrigger : public platform::Behaviour {
public:
    static constexpr const char* PlayerTag = "Player";
    static constexpr float CameraDuration = 0.25f;

    platform::Ref<ArtifactSellCanvas> sellCanvas;
    platform::Ref<platform::Transform> PlayerStayTrans;  // where the player is parked
    platform::Ref<platform::Transform> CameraStayTrans;  // where the camera looks from

    // The radial bar is full (its flag is not used).
    void PlayerInTown(bool isFull);

protected:
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace dunmere
