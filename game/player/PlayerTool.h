#pragma once
// Which tool models the player shows: the digging tool and the axe in the hand or on the back, by the tool it
// carries. It follows the player manager's tool event.
#include "game/player/PlayerToolType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace dunmere {

class PlayerTool : public platform::Behaviour {
public:
    platform::Ref<platform::GameObject> ShovelTool;   // the digging tool in the hand
    platform::Ref<platform::GameObject> AxeTool;      // the axe in the hand
    platform::Ref<platform::GameObject> ShovelOnBag;  // the digging tool on the back
    platform::Ref<platform::GameObject> AxeOnBag;     // the axe on the back

    // None: both on the back; PickaxeTool: digging tool in the hand; AxeTool: axe in the hand. Other values
    // change nothing.
    void SetPlayerTool(PlayerToolType type);

protected:
    void Start() override;

private:
    platform::Subscription onUpdateTool_;
};

}  // namespace dunmere
