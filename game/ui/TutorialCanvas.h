#pragma once
// The tutorial overlay of the HUD: the pointing hand, which glides to the button a town screen's walkthrough
// points at, and the bridge prompt.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace dunmere {

class TutorialCanvas : public platform::Behaviour {
public:
    static constexpr float HandSpeed = 5;         // fraction of the way to the target per second of frame time, > 0
    static constexpr float HandBeat = 0.45f;      // seconds from full size to HandBeatScale, > 0
    static constexpr float HandBeatScale = 0.8f;  // of the hand's size at the small end of its beat

    platform::Ref<platform::GameObject> TutorialHand;    // the pointing hand
    platform::Ref<platform::GameObject> TutorialBridge;  // the bridge prompt
    platform::Ref<platform::Transform> target;           // what the hand points at

    // Points the hand at `target` and shows it; a null target hides the hand.
    void SetTutorialHandPos(platform::Transform* target);
    // Hides the hand and shows or hides the bridge prompt.
    void SetBridgeTutorial(bool isEnable);

protected:
    // The hand closes a frame's share of the distance to its target.
    void Update() override;
};

}  // namespace dunmere
