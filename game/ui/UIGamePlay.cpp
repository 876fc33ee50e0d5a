/*
 * Switches the dig-site controls and lends out coin icons. Start builds the pool under a parent it
 * creates; UIManager then borrows an icon for each flight and returns it on landing. An icon's
 * active flag tells a borrowed one from an idle one, so code that holds an icon should not switch
 * it off itself before returning it.
 */
#include "game/ui/UIGamePlay.h"

#include <algorithm>

#include "game/digging/DynamiteButton.h"
#include "game/digging/UIRadialBar.h"
#include "game/foundation/ContentBounds.h"
#include "game/foundation/SpawnManager.h"
#include "platform/core/Debug.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UIGamePlay::Start() {
    UiCoinParent = &platform::GameObject::Create(CoinParentName, &transform()).transform();
    if (!uiCoinTemplate)
        if (SpawnManager* spawns = SpawnManager::Instance()) uiCoinTemplate = spawns->UiCoinTemplate;
    if (!uiCoinTemplate)
        platform::Debug::LogWarning("The HUD has no coin icon template; collected coins pay at once", this);
    coinAmount = ContentBounds::BoundedCount("UIGamePlay '" + gameObject().name() + "'", "coinAmount", coinAmount,
                                             ContentBounds::MaxPoolObjects, "objects", this);
    // Without a template the pool is empty and UiCoinfromPool gives null, which UIManager answers
    // by paying without a flight. The parent is created earlier because the pool receives it here.
    objectPool = ObjectPool(uiCoinTemplate ? coinAmount : 0, uiCoinTemplate.get(), UiCoinParent.get());
    if (dynamiteButton) dynamiteButton->SetInteractable(false);
    if (DigAreaPanel) DigAreaPanel->SetActive(false);
}

void UIGamePlay::OnInteractDiggingArea(bool isEnter) {
    if (DigAreaPanel) DigAreaPanel->SetActive(isEnter);
    if (dynamiteButton) dynamiteButton->SetInteractable(isEnter);
}

platform::GameObject* UIGamePlay::UiCoinfromPool() {
    if (!objectPool.poolTemplate) return nullptr;
    return objectPool.GetFromThePool();
}

void UIGamePlay::SendUiCoinToPool(platform::GameObject& coin) {
    // An inactive icon is already queued: queueing it twice would hand it out to two flights at once.
    if (!coin.activeSelf()) return;
    objectPool.ResendToPool(coin);
}

// The icon comes back inactive, so SendUiCoinToPool ignores it until someone activates it.
platform::GameObject* UIGamePlay::SpawnedUICoin() {
    if (!uiCoinTemplate || !UiCoinParent) return nullptr;
    platform::GameObject& coin = platform::Instantiate(*uiCoinTemplate, UiCoinParent.get());
    coin.SetActive(false);
    return &coin;
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIGamePlay, FIELD(coinAmount), FIELD(UiCoinImageTrans), FIELD(DigAreaPanel),
                  FIELD(dynamiteButton), FIELD(UIRadialBar), FIELD(uiCoinTemplate));
