#include "game/ui/UIGamePlay.h"

#include "game/digging/DynamiteButton.h"
#include "game/digging/UIRadialBar.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

void UIGamePlay::Start() {
    UiCoinParent = &platform::GameObject::Create(CoinParentName, &transform()).transform();
    if (dynamiteButton) dynamiteButton->SetInteractable(false);
    if (DigAreaPanel) DigAreaPanel->SetActive(false);
}

void UIGamePlay::OnInteractDiggingArea(bool isEnter) {
    if (DigAreaPanel) DigAreaPanel->SetActive(isEnter);
    if (dynamiteButton) dynamiteButton->SetInteractable(isEnter);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIGamePlay, FIELD(coinAmount), FIELD(UiCoinImageTrans), FIELD(DigAreaPanel),
                  FIELD(dynamiteButton), FIELD(UIRadialBar));
