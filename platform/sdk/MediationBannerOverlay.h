#pragma once
// The sandbox mediation SDK's banner as the player sees it: a strip across the bottom of the screen, above the
// game's interface and below full-screen ads, with the network's name; pressing it is a click on the banner. The
// game's interface keeps that strip free of its own controls. The front end draws it.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace platform {

class GameObject;
class SandboxMediation;

class MediationBannerOverlay : public Behaviour {
public:
    static constexpr const char* kObjectName = "MediationBanner";
    static constexpr int kSortingOrder = 32000;  // above the game, below full-screen ads
    static constexpr float kHeight = 150.0f;     // canvas units of a 1080 x 1920 reference screen
    static constexpr const char* kBodyName = "MediationBanner/Body";

    // Pressing it clicks the banner of `sdk`, which outlives the overlay (the SDK destroys it when the banner hides).
    static GameObject& Create(SandboxMediation& sdk, const std::string& adUnitId, const std::string& network);

private:
    void Build(SandboxMediation& sdk, const std::string& adUnitId, const std::string& network);

    SubscriptionSet clicks_;
};

}  // namespace platform
