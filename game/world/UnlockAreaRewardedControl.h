#pragma once
// The unlock trigger of a VIP plot: standing in it fills the HUD's radial bar, then a rewarded advertisement is
// requested; the plot unlocks only when the video finished with its reward. Leaving cancels the bar.
#include <string>

#include "game/world/UnlockAreaControlBase.h"
#include "platform/physics/Collider.h"

namespace dunmere {

class UnlockAreaRewardedControl : public UnlockAreaControlBase {
public:
    platform::Ref<platform::Collider> coll;         // its own trigger, cached when it starts
    std::string rewardedKey = "vip_area_rewarded";  // advertisement placement

    // The radial bar's completion callback (the flag is ignored): requests the advertisement.
    void SetRewarded(bool isShow);
    void RewardedSuccess();

protected:
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;
};

}  // namespace dunmere
