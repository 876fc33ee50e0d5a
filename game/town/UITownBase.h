#pragma once
// The base of the town's building screens: the exit button, which closes the screen through the town's screen
// owner and gives the player back its steering and camera, and the screen's tutorial buttons, handed on together
// with the screen's type to the town tutorial's walkthrough.
#include <vector>

#include "game/world/TownType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"

namespace dunmere {

class UITownTutorialButtonController;

class UITownBase : public platform::Behaviour {
public:
    using ButtonList = std::vector<platform::Ref<platform::Button>>;

    platform::Ref<UITownTutorialButtonController> uITownTutorialButtonController;  // on the same object
    ButtonList tutorialButtons;  // the buttons the walkthrough points at, in order; filled when the screen starts
    platform::Ref<platform::Button> exitButton;
    // Raised when the screen hands its tutorial buttons on; the walkthrough of the screen listens to it.
    platform::Event<const ButtonList&, dunmere::TownType> OnSendTutorialButtons;

    virtual dunmere::TownType GetTownType() const = 0;
    // Closes the screen: the camera is back at the player at once, steering and the helpers' following resume.
    void OnExitButtonTap();
    // Applies the screen's own rules to its buttons again (after the walkthrough had locked them).
    virtual void RefreshButtons() {}

protected:
    // Finds the walkthrough and binds the exit button; derived screens call it first from their own Start.
    void Start() override;
    // Fills tutorialButtons (the screen's main button, then the exit button) and hands them on.
    virtual void SendTutorialButtons() = 0;
    // Hands tutorialButtons with the screen's type to the walkthrough (and to OnSendTutorialButtons).
    void HandTutorialButtons();

private:
    platform::Subscription onExit_;
};

}  // namespace dunmere
