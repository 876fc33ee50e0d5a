#include "game/digging/UIDigExitHit.h"

#include "game/player/PlayerManager.h"
#include "platform/core/TypeRegistry.h"
#include "platform/sdk/GameAnalytics.h"

namespace dunmere {

// Bound when it wakes: the panel is hidden before its children start, and shown again only inside a site.
void UIDigExitHit::Awake() {
    if (!button) button = GetComponent<platform::Button>();
    if (button) onClick_ = button->onClick.Add([this] { OnDigExitHit(); });
}

void UIDigExitHit::OnDigExitHit() {
    platform::GameAnalytics::NewDesignEvent(ExitEvent);
    if (PlayerManager* player = PlayerManager::Instance()) player->TeleportPlayerToDigArea(false);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::UIDigExitHit, FIELD(button));
