#pragma once
// The tutorial overlay of the HUD: the pointing hand and the bridge prompt.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace dunmere {

class TutorialCanvas : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> TutorialHand;    // the pointing hand
    platform::Ref<platform::GameObject> TutorialBridge;  // the bridge prompt
    platform::Ref<platform::Transform> target;           // what the hand points at

    // Hides the hand and shows or hides the bridge prompt.
    void SetBridgeTutorial(bool isEnable);
};

}  // namespace dunmere
