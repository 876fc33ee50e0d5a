#include "game/town/UITownTutorialButtonController.h"

#include "game/town/UITownBase.h"
#include "game/ui/TutorialCanvas.h"
#include "game/ui/TutorialManager.h"
#include "game/ui/UIManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

namespace {

void ShowTutorialOverlay(bool shown) {
    if (UIManager* ui = UIManager::Instance()) ui->SetTutorialCanvas(shown);
}

TutorialCanvas* Overlay() {
    UIManager* ui = UIManager::Instance();
    return ui ? ui->TutorialCanvas.get() : nullptr;
}

}  // namespace

bool UITownTutorialButtonController::StoredAsDone() const {
    const TutorialManager* tutorial = TutorialManager::Instance();
    // Without a tutorial in the scene there is nothing to walk through.
    return !tutorial || tutorial->IsTownTutorialCompleted(townType);
}

void UITownTutorialButtonController::Initialize(const ButtonList& buttons, dunmere::TownType type) {
    townType = type;
    if (StoredAsDone()) return;
    tutorialButtons = buttons;
    tutorialIndex = 0;
    // Inactive buttons too: a button the screen shows later (a second sell button once artifacts arrive) must
    // not escape the lock.
    std::vector<platform::Button*> found;
    gameObject().GetComponentsInChildren<platform::Button>(found, true);
    allButtonsInCanvas.assign(found.begin(), found.end());
    ShowTutorialOverlay(true);
    running_ = true;
    postponed_ = false;
    SetTutorial();
}

void UITownTutorialButtonController::SetTutorial() {
    if (StoredAsDone()) {
        running_ = false;
        return;
    }
    if (tutorialIndex >= static_cast<int>(tutorialButtons.size())) {
        TutorialFinish();
        return;
    }
    platform::Button* next = tutorialButtons[static_cast<std::size_t>(tutorialIndex)].get();
    // The screen's own rules say what is on offer now. A button it hides or holds back (nothing to sell, a price
    // the player cannot pay yet) would leave nothing to press, so the walkthrough waits for a visit where it is;
    // forcing it pressable would sell nothing or buy on credit.
    Unlock();
    if (!next || !next->gameObject().activeInHierarchy() || !next->interactable()) {
        Postpone();
        return;
    }
    for (const auto& button : allButtonsInCanvas)
        if (button && button.get() != next) button->SetInteractable(false);
    currentButton = next;
    onTap_ = next->onClick.Add([this] { OnButtonTap(); });
    if (TutorialCanvas* overlay = Overlay()) overlay->SetTutorialHandPos(&next->transform());
    ++tutorialIndex;
}

void UITownTutorialButtonController::OnButtonTap() {
    onTap_.Reset();
    SetTutorial();
}

void UITownTutorialButtonController::TutorialFinish() {
    running_ = false;
    currentButton = {};
    Unlock();
    TutorialManager* tutorial = TutorialManager::Instance();
    if (tutorial) tutorial->CompleteTownTutorial(townType);
    if (TutorialCanvas* overlay = Overlay()) overlay->SetTutorialHandPos(nullptr);
    ShowTutorialOverlay(false);
}

void UITownTutorialButtonController::Unlock() {
    for (const auto& button : allButtonsInCanvas)
        if (button) button->SetInteractable(true);
    // The screen's own rules (a hire button only while affordable, no second sale while one rolls) apply again.
    if (UITownBase* screen = GetComponent<UITownBase>()) screen->RefreshButtons();
}

void UITownTutorialButtonController::Postpone() {
    running_ = false;
    postponed_ = true;
    onTap_.Reset();
    currentButton = {};
    tutorialIndex = 0;
    Unlock();
    if (TutorialCanvas* overlay = Overlay()) overlay->SetTutorialHandPos(nullptr);
    ShowTutorialOverlay(false);
}

void UITownTutorialButtonController::OnEnable() {
    if (!postponed_ || StoredAsDone()) return;
    // The screen's rows and labels refresh on their own events; one frame later they show what is on offer now.
    StartCoroutine([](UITownTutorialButtonController* self) -> platform::Routine {
        co_await platform::NextFrame{};
        if (self->postponed_ && self->gameObject().activeInHierarchy()) {
            ShowTutorialOverlay(true);
            self->running_ = true;
            self->postponed_ = false;
            self->SetTutorial();
        }
    }(this));
}

void UITownTutorialButtonController::LateUpdate() {
    if (!running_) return;
    for (const auto& button : allButtonsInCanvas)
        if (button && button != currentButton) button->SetInteractable(false);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UITownTutorialButtonController);
