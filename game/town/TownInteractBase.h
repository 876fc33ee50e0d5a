#pragma once
// The entry of a town building: standing in it fills the HUD's radial bar; once full, the player is parked at the
// building, the camera frames it and the building's screen opens. Stepping out cancels the bar.
#include "game/world/TownType.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace dunmere {

class TownInteractBase : public platform::Behaviour {
public:
    static constexpr const char* PlayerTag = "Player";
    static constexpr float CameraDuration = 0.25f;  // seconds of the camera's turn to the building

    platform::Ref<platform::Transform> PlayerStayTrans;  // where the player is parked
    platform::Ref<platform::Transform> CameraStayTrans;  // where the camera looks from

    virtual dunmere::TownType GetTownType() const = 0;
    // The radial bar is full (its flag is not used): park the player, frame the building, open its screen.
    virtual void PlayerInTown(bool isFull);

protected:
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace dunmere
