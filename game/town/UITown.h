#pragma once
// The owner of the town's building screens, listed by TownType value: opens the screen of a building when the
// player has been parked there, and closes it again handing play back to the player.
#include <vector>

#include "game/foundation/SceneSingleton.h"
#include "game/world/TownType.h"
#include "platform/core/Component.h"

namespace dunmere {

class UITownBase;

class UITown : public platform::Behaviour, public SceneSingleton<UITown> {
public:
    std::vector<platform::Ref<UITownBase>> UITowns;  // indexed by TownType value (authored in that order)

    // Activates the screen at that index (an unlisted type is logged and opens nothing).
    void OpenUITown(TownType type);
    // The camera is back at the player at once, steering and following resume, and the screen is closed.
    void OnExitTownUIClick(TownType type);
    // The screen listed for `type`, or null.
    UITownBase* ScreenAt(TownType type) const;

    // What leaving any town screen does to play: the camera returns to the player at once (duration 0), the
    // player may walk again and the helpers follow again.
    static void ReturnToPlay();

protected:
    void Awake() override;
    // Every screen starts closed.
    void Start() override;
};

}  // namespace dunmere
