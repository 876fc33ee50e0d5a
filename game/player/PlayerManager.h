#pragma once
// The player's scene singleton: this frame's joystick direction, the player's movement, and the events by which
// the rest of the game moves the player in and out of dig sites, locks its steering, parks it at a town building
// and changes its tool.
#include "game/foundation/SceneSingleton.h"
#include "game/player/PlayerToolType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"

namespace dunmere {

class PlayerMovement;

class PlayerManager : public platform::Behaviour, public SceneSingleton<PlayerManager> {
public:
    static constexpr const char* DigEnterPlacement = "dig_enter_interstitial";

    platform::Vector2 PlayerSpeedVector;  // the joystick direction of this frame; zero while not steering
    platform::Ref<dunmere::PlayerMovement> PlayerMovement;

    platform::Event<PlayerToolType> OnUpdatePlayerTool;
    platform::Event<bool> OnTeleportPlayerToDigArea;     // isEnterToArea
    platform::Event<bool> OnDisableMovement;             // isDisable
    platform::Event<platform::Transform*> OnPlayerStay;  // where to stand at a town building

    void DisableMovement(bool isDisable) { OnDisableMovement(isDisable); }
    // Parks the player at a town building: stands it there, stops the helpers following, locks steering.
    void TakePositionToTown(platform::Transform* stayPoint);
    void UpdatePlayerTool(PlayerToolType type) { OnUpdatePlayerTool(type); }
    // Entering goes through the entry interstitial (closed or failed, the player goes in); leaving is at once.
    void TeleportPlayerToDigArea(bool isEnterToArea);
    void EnterDigArea();

protected:
    void Awake() override;
    void Start() override;
};

}  // namespace dunmere
