#pragma once
// The play screen's dynamite buttons: inside a site the free blast is offered until it has been used there, and
// the blast after a rewarded video from then on; outside a site the free button shows but cannot be pressed.
#include <string>

#include "game/digging/UsedDynamiteAreaIndexes.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"

namespace dunmere {

class DynamiteButton : public platform::Behaviour {
public:
    static constexpr const char* UsedDynamiteKey = "digAreaListKey";

    platform::Ref<platform::Button> dynamiteButton;        // the free blast
    platform::Ref<platform::Button> rewardDynamiteButton;  // the blast after a rewarded video
    UsedDynamiteAreaIndexes usedDynamiteAreaIndexes;       // the loaded record
    std::string rewardedKey = "dynamite_rewarded";

    // true: entering a site (free button when not used there, else the rewarded one); false: leaving or finishing.
    void SetInteractable(bool isEnterDigArea);
    // false: the free blast, recorded for the current site; true: a rewarded video first, blasting once it is
    // watched to the end (nothing is recorded).
    void OnButtonTap(bool isRewarded);
    void RewardedSuccess();

protected:
    void Awake() override;
    void Start() override;

private:
    static void Blast();

    platform::SubscriptionSet taps_;
};

}  // namespace dunmere
