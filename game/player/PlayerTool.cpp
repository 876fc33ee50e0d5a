/*
 * Switches four authored models on and off so that a tool is seen in the hand or on the back.
 * Start subscribes to the player manager's tool event, and each event passes its type to
 * SetPlayerTool, which sets all four models together.
 */
#include "game/player/PlayerTool.h"

#include "game/player/PlayerManager.h"
#include "platform/core/TypeRegistry.h"

namespace dunmere {

namespace {

void Show(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void PlayerTool::Start() {
    if (PlayerManager* manager = PlayerManager::Instance())
        onUpdateTool_ = manager->OnUpdatePlayerTool.Add([this](PlayerToolType type) { SetPlayerTool(type); });
}

void PlayerTool::SetPlayerTool(PlayerToolType type) {
    bool shovelInHand = false, axeInHand = false;
    switch (type) {
        case PlayerToolType::None:
            break;
        case PlayerToolType::PickaxeTool:
            shovelInHand = true;
            break;
        case PlayerToolType::AxeTool:
            axeInHand = true;
            break;
        default:
            return;
    }
    Show(ShovelTool, shovelInHand);
    Show(AxeTool, axeInHand);
    // The back is the negation of the hand: AxeTool hides the axe on the back and leaves the
    // digging tool there.
    Show(ShovelOnBag, !shovelInHand);
    Show(AxeOnBag, !axeInHand);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::PlayerTool, FIELD(ShovelTool), FIELD(AxeTool), FIELD(ShovelOnBag), FIELD(AxeOnBag));
