#pragma once
// The in-play HUD: the coin counter's icon, the dig-site panel with the exit control and the dynamite buttons,
// and the radial confirmation bar. The panel shows, and the dynamite can be used, exactly while the player is in
// a dig site.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace dunmere {

class DynamiteButton;
class UIRadialBar;

class UIGamePlay : public platform::Behaviour {
public:
    static constexpr const char* CoinParentName = "UICoinParent";

    int coinAmount = 50;                                  // coin icons made in advance, >= 0
    platform::Ref<platform::Transform> UiCoinImageTrans;  // the coin counter's icon, where coin icons fly to
    platform::Ref<platform::Transform> UiCoinParent;      // made when the HUD starts
    platform::Ref<platform::GameObject> DigAreaPanel;
    platform::Ref<DynamiteButton> dynamiteButton;
    platform::Ref<dunmere::UIRadialBar> UIRadialBar;

    void OnInteractDiggingArea(bool isEnter);

protected:
    void Start() override;
};

}  // namespace dunmere
