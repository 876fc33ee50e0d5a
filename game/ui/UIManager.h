#pragma once
// The HUD manager: owns the screens (start, in-play HUD, end-of-dig, tutorial overlay), switches them on the
// game flow's events, and gives the rest of the game the radial confirmation bar and the dig-site panel.
#include <functional>

#include "game/foundation/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/Camera.h"

namespace dunmere {

class UIGameStart;
class UIGamePlay;
class UIGameEnd;
class TutorialCanvas;

class UIManager : public platform::Behaviour, public SceneSingleton<UIManager> {
public:
    platform::Ref<dunmere::UIGameStart> UIGameStart;
    platform::Ref<dunmere::UIGamePlay> UIGamePlay;
    platform::Ref<dunmere::UIGameEnd> UIGameEnd;
    platform::Ref<dunmere::TutorialCanvas> TutorialCanvas;
    platform::Ref<platform::Camera> cam;  // the main camera, taken when it starts

    // Shows the HUD's radial bar and (re)starts its fill; `radialBarAction` is called with true when it is full.
    void ActivateRadialBar(std::function<void(bool)> radialBarAction);
    // Hides the bar, which cancels its fill.
    void DeactivateRadialBar();
    // Shows or hides the dig-site panel.
    void ActivateDigAreaExitButton(bool isEnabled);
    void SetTutorialCanvas(bool isActive);

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Subscription onGameStart_;
    platform::Subscription onFinishDigArea_;
};

}  // namespace dunmere
