#pragma once
// The shopkeeper behind a town counter: its animator, found among its children, and the greeting that authored
// animation or interface events can fire.
#include "platform/core/Component.h"
#include "platform/render/Animator.h"

namespace dunmere {

class ShopGuyAI : public platform::Behaviour {
public:
    static constexpr const char* GreetTrigger = "Greet";

    platform::Ref<platform::Animator> shopGuyAnim;

    void SetGreetingAnim();

protected:
    void Awake() override;
};

}  // namespace dunmere
