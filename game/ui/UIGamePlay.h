#pragma once
// The in-play HUD: the coin counter's icon, the dig-site panel with the exit control and the dynamite buttons,
// the radial confirmation bar, and the pool of coin icons that fly to the counter. The panel shows, and the
// dynamite can be used, exactly while the player is in a dig site.
#include "game/economy/ObjectPool.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Prefab.h"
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
    platform::Ref<platform::Prefab> uiCoinTemplate;  // the coin icon, taken from the spawn registry when it starts
    ObjectPool objectPool;                           // idle coin icons, inactive, under the coin parent

    void OnInteractDiggingArea(bool isEnter);

    // An active coin icon: an idle one from the pool, or a new one when the pool is empty. Null only when no icon
    // template is known or the HUD has not started.
    platform::GameObject* UiCoinfromPool();
    // Puts an icon back: it goes inactive and waits in the pool (an icon already back is left as it is).
    void SendUiCoinToPool(platform::GameObject& coin);
    // A new, inactive icon from the template under the coin parent (null without a template).
    platform::GameObject* SpawnedUICoin();

protected:
    void Start() override;
};

}  // namespace dunmere
