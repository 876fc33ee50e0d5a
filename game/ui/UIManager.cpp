/*
 * Connects the game flow's events to the screens and turns collected tourist coins into currency.
 * Awake sets the initial visibility, and Start subscribes to the flow, whose events later swap the
 * start screen for the HUD or bring up the end-of-dig screen. Other code reaches the radial bar,
 * dig panel and coin flights through here, and a screen that is not assigned is skipped.
 */
#include "game/ui/UIManager.h"

#include <algorithm>
#include <cstdint>

#include "game/digging/UIRadialBar.h"
#include "game/foundation/DataManager.h"
#include "game/foundation/GamePlayManager.h"
#include "game/npc/TouristCoinData.h"
#include "game/ui/TutorialCanvas.h"
#include "game/ui/UIGameEnd.h"
#include "game/ui/UIGamePlay.h"
#include "game/ui/UIGameStart.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

namespace {

template <class T>
void Show(const platform::Ref<T>& screen, bool shown) {
    if (screen) screen->gameObject().SetActive(shown);
}

}  // namespace

void UIManager::Awake() {
    // A rejected duplicate returns before touching any screen.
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
            // Activated before Initialize, which starts the delay of its plain choice only on an
            // active object.
            Show(UIGameEnd, true);
            if (UIGameEnd) UIGameEnd->Initialize();
        });
    }
}

void UIManager::ShowGameEnd(const UnlockBuildingScriptable* site, bool resumed) {
    Show(UIGameEnd, true);
    if (UIGameEnd) UIGameEnd->Initialize(site, resumed);
}

void UIManager::ActivateRadialBar(std::function<void(bool)> radialBarAction) {
    // Without a bar the action is dropped and never called, so callers cannot count on an answer.
    if (!UIGamePlay || !UIGamePlay->UIRadialBar) return;
    // The namespace is spelled out because members here share their types' names and hide them.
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

int UIManager::CoinIncome() const { return TouristCoinData ? TouristCoinData->GetCoinIncome() : 0; }

// Pays exactly once on either path: the early return covers a missing icon, camera or counter, and
// the rest only animates.
void UIManager::SpawnAndSendUICoin(platform::Vector3 spawnPos) {
    dunmere::UIGamePlay* hud = UIGamePlay.get();
    platform::GameObject* coin = hud ? hud->UiCoinfromPool() : nullptr;
    if (!cam) cam = platform::Camera::main();
    // An icon may already be borrowed when the camera or counter is missing, so it has to go back
    // to the pool.
    if (!coin || !cam || !hud->UiCoinImageTrans) {
        // Nothing to fly: the coin was still collected, so it still pays.
        if (coin) hud->SendUiCoinToPool(*coin);
        DataManager::AddCurrency(CoinIncome());
        return;
    }
    // Paid as it is collected, not when it lands: a game that ends during the flight keeps the coin.
    DataManager::AddCurrency(CoinIncome());
    const platform::Vector3 screen = cam->WorldToScreenPoint(spawnPos);
    // Depth is dropped: the screen x and y are used directly as the icon's position, with z at 0.
    coin->transform().SetPosition({screen.x, screen.y, 0});
    platform::Ref<dunmere::UIGamePlay> hudRef(hud);
    platform::Ref<platform::GameObject> coinRef(coin);
    // The counter's position is read once here, so a counter that moves during the 0.35 s flight
    // is not followed. The references are tested on landing because the HUD or the icon may be
    // gone by then.
    platform::TweenMove(coin->transform(), hud->UiCoinImageTrans->position(), UICoinFlightTime)
        .OnComplete([hudRef, coinRef] {
            if (hudRef && coinRef) hudRef->SendUiCoinToPool(*coinRef);
        });
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIManager, FIELD(UIGameStart), FIELD(UIGamePlay), FIELD(UIGameEnd), FIELD(TutorialCanvas),
                  FIELD(TouristCoinData));
