#pragma once
// The first-visit walkthrough of a town screen: the screen's tutorial buttons are pointed at one at a time by the
// tutorial overlay's hand, and only the pointed button can be pressed; its own action still runs (the player
// really sells, buys, hires or leaves). After the last one the screen's step of the tutorial is complete.
#include <vector>

#include "game/world/TownType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Button.h"

namespace dunmere {

class UITownTutorialButtonController : public platform::Behaviour {
public:
    using ButtonList = std::vector<platform::Ref<platform::Button>>;

    ButtonList tutorialButtons;  // the buttons to walk through, in order
    platform::Ref<platform::Button> currentButton;
    int tutorialIndex = 0;          // the next button to point at, from 0
    ButtonList allButtonsInCanvas;  // every button of the screen, locked while the walkthrough runs
    dunmere::TownType townType = TownType::Upgrade;

    // Starts the walkthrough unless this screen's is stored as done.
    void Initialize(const ButtonList& buttons, dunmere::TownType type);
    // Points at the next button (or finishes after the last).
    void SetTutorial();
    // The pointed button was pressed: on to the next.
    void OnButtonTap();
    // Every button is pressable again and the screen's step is stored as complete.
    void TutorialFinish();
    // Whether a walkthrough is under way on this screen.
    bool IsRunning() const { return running_; }

protected:
    // A walkthrough put off because its button was not on offer (nothing to sell, a first row the player cannot
    // afford yet) starts over at the next visit.
    void OnEnable() override;
    // Buttons the screen switches on while the walkthrough runs stay locked.
    void LateUpdate() override;

private:
    bool StoredAsDone() const;
    // Hands every button back to the screen's own rules.
    void Unlock();
    void Postpone();

    bool running_ = false;
    bool postponed_ = false;
    platform::Subscription onTap_;
};

}  // namespace dunmere
