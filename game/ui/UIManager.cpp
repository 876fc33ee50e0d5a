#include "game/ui/UIManager.h"

#include "game/digging/UIRadialBar.h"
#include "game/foundation/GamePlayManager.h"
#include "game/ui/TutorialCanvas.h"
#include "game/ui/UIGameEnd.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIGameStart.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

namespace {

template <class T>
void Show(const platform::Ref<T>& screen, bool shown) {
    if (screen) screen->gameObject().SetActive(shown);
}

}  // namespace

void UIManager::Awake() {
    if (!RegisterInstance(DuplicateRemoval::Object)) return;
    Show(UIGamePlay, true);
    Show(UIGameEnd, false);
    Show(TutorialCanvas, false);
}

void UIManager::Start() {
    cam = platform::Camera::main();
    if (GamePlayManager* flow = GamePlayManager::Instance()) {
        onGameStart_ = flow->OnGameStart.Add([this] {
            Show(UIGameStart, false);
            Show(UIGamePlay, true);
        });
        onFinishDigArea_ = flow->OnFinishDigArea.Add([this] {
            Show(UIGameEnd, true);
            if (UIGameEnd) UIGameEnd->Initialize();
        });
    }
}

void UIManager::ActivateRadialBar(std::function<void(bool)> radialBarAction) {
    if (!UIGamePlay || !UIGamePlay->UIRadialBar) return;
    dunmere::UIRadialBar& bar = *UIGamePlay->UIRadialBar;
    bar.gameObject().SetActive(true);
    bar.FillRadialBar(std::move(radialBarAction));
}

void UIManager::DeactivateRadialBar() {
    if (UIGamePlay && UIGamePlay->UIRadialBar) UIGamePlay->UIRadialBar->gameObject().SetActive(false);
}

void UIManager::ActivateDigAreaExitButton(bool isEnabled) {
    if (UIGamePlay && UIGamePlay->DigAreaPanel) UIGamePlay->DigAreaPanel->SetActive(isEnabled);
}

void UIManager::SetTutorialCanvas(bool isActive) { Show(TutorialCanvas, isActive); }

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIManager, FIELD(UIGameStart), FIELD(UIGamePlay), FIELD(UIGameEnd), FIELD(TutorialCanvas));
