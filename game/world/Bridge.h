#pragma once
// A built bridge to the next map. It pops in when first built; walking onto a newly built bridge offers one
// interstitial advertisement, then its trigger goes off. A bridge rebuilt at load stands at once, trigger off.
#include "platform/core/Component.h"
#include "platform/physics/Collider.h"

namespace dunmere {

class Bridge : public platform::Behaviour {
public:
    static constexpr const char* PlayerTag = "Player";
    static constexpr const char* MapUnlockInterstitial = "map_unlock_interstitial";
    static constexpr float PopInDuration = 0.25f;

    platform::Ref<platform::Collider> coll;  // its trigger collider

    void Initialize(bool isAnimating);
    void InterstitialCloseOrFail();

protected:
    void Awake() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace dunmere
