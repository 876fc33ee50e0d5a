#include "game/town/UITownBase.h"

#include "game/town/UITown.h"
#include "game/town/UITownTutorialButtonController.h"
#include "platform/core/GameObject.h"

namespace dunmere {

void UITownBase::Start() {
    uITownTutorialButtonController = GetComponent<UITownTutorialButtonController>();
    if (exitButton) onExit_ = exitButton->onClick.Add([this] { OnExitButtonTap(); });
}

void UITownBase::HandTutorialButtons() {
    OnSendTutorialButtons(tutorialButtons, GetTownType());
    if (uITownTutorialButtonController) uITownTutorialButtonController->Initialize(tutorialButtons, GetTownType());
}

void UITownBase::OnExitButtonTap() {
    UITown* town = UITown::Instance();
    if (town && town->ScreenAt(GetTownType()) == this) {
        town->OnExitTownUIClick(GetTownType());
        return;
    }
    // A screen the town does not list (a screen shown on its own) still hands play back and closes itself.
    UITown::ReturnToPlay();
    gameObject().SetActive(false);
}

}  // namespace dunmere
