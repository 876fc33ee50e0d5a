#pragma once
// The HUD manager: owns the screens (start, in-play HUD, end-of-dig, tutorial overlay), switches them on the
// game flow's events, and gives the rest of the game the radial confirmation bar and the dig-site panel.
#include <functional>

#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Vector.h"
#include "platform/render/Camera.h"

namespace dunmere {

class UIGameStart;
class UIGamePlay;
class UIGameEnd;
class TutorialCanvas;
class TouristCoinData;
class UnlockBuildingScriptable;

class UIManager : public platform::Behaviour, public SceneSingleton<UIManager> {
public:
    platform::Ref<dunmere::UIGameStart> UIGameStart;
    platform::Ref<dunmere::UIGamePlay> UIGamePlay;
    platform::Ref<dunmere::UIGameEnd> UIGameEnd;
    platform::Ref<dunmere::TutorialCanvas> TutorialCanvas;
    platform::Ref<platform::Camera> cam;                      // the main camera, taken when it starts
    platform::Ref<dunmere::TouristCoinData> TouristCoinData;  // what a collected tourist coin pays

    static constexpr float UICoinFlightTime = 0.35f;  // seconds from the world position to the counter

    // Shows the HUD's radial bar and (re)starts its fill; `radialBarAction` is called with true when it is full.
    // Shows the end-of-dig screen for `site`; `resumed`: its reward was earned in an earlier run.
    void ShowGameEnd(const UnlockBuildingScriptable* site, bool resumed);
    void ActivateRadialBar(std::function<void(bool)> radialBarAction);
    // Hides the bar, which cancels its fill.
    void DeactivateRadialBar();
    // Shows or hides the dig-site panel.
    void ActivateDigAreaExitButton(bool isEnabled);
    void SetTutorialCanvas(bool isActive);
    // Flies a coin icon from a world position to the coin counter, which pays the tourist coin income when it
    // arrives (at once when the HUD has no icon to fly).
    void SpawnAndSendUICoin(platform::Vector3 spawnPos);
    // The tourist coin income a coin icon pays (0 without income data).
    int CoinIncome() const;

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Subscription onGameStart_;
    platform::Subscription onFinishDigArea_;
};

}  // namespace dunmere
