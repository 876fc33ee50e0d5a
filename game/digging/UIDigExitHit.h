#pragma once
// The play screen's dig-exit control: its button takes the player out of the site it is digging in.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"

namespace dunmere {

class UIDigExitHit : public platform::Behaviour {
public:
    static constexpr const char* ExitEvent = "exit_button_clicked";

    platform::Ref<platform::Button> button;  // the button on this object when not set

    void OnDigExitHit();

protected:
    void Awake() override;

private:
    platform::Subscription onClick_;
};

}  // namespace dunmere
