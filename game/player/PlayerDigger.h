#pragma once
// The digging tool's trigger: every live cube it touches is dug at once. It decides when a layer is finished
// (at most 9 % of its cubes left: the rest go at once and the characters drop to the next surface), when the
// whole site is finished (the player is locked, the site completed, confetti and tourists), and takes the player
// out of a finished site.
#include "platform/core/Component.h"
#include "platform/render/ParticleSystem.h"

namespace dunmere {

class DigArea;
class DigableCube;
class DigAreaInfo;
class PlayerMovement;

class PlayerDigger : public platform::Behaviour {
public:
    static constexpr const char* DigableTag = "Digable";
    static constexpr float LayerFinishedShare = 0.09f;  // a layer with this share of live cubes or less is done
    static constexpr int ParticlesPerCube = 8;
    static constexpr float HapticInterval = 0.2f;  // seconds between two dig haptics at least
    static constexpr float ConfettiDepth = 5;      // world units below the site's origin
    static constexpr float DropHeight = 0.5f;      // above the new surface's holder
    static constexpr float RaiseDuration = 1.5f;   // seconds of the finished site's rise

    platform::Ref<platform::ParticleSystem> particle;
    platform::Ref<dunmere::PlayerMovement> playerMovement;   // always the player's, whoever carries the tool
    platform::Ref<dunmere::DigAreaInfo> currentDigAreaInfo;  // the site being finished

    void DigCube(DigableCube& dc, bool isDiggedByDynamite);
    // Leaving a finished site (after the end-of-dig screen): the site rises, its floor's surface goes, the
    // completion check runs, and a player still inside is let go and taken out.
    void ExitDiggingArea();

protected:
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    void FinishSite();
    void DropCharacters(DigArea& area);
};

}  // namespace dunmere
