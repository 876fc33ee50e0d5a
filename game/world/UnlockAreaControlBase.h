#pragma once
// The unlock trigger of a locked plot: finds the holder above it, shows its sign above the plot, and unlocks the
// holder. The derived triggers say how the plot is paid for.
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"

namespace dunmere {

class HolderAreaControl;

class UnlockAreaControlBase : public platform::Behaviour {
public:
    static constexpr const char* PlayerTag = "Player";

    platform::Ref<HolderAreaControl> holderAreaControl;    // found among the parents when it starts
    platform::Ref<platform::Prefab> unlockCanvasTemplate;  // the sign above the plot, set by the derived class

    // Stores the holder as unlocked and lets it show its building.
    virtual void SpawnBuilding();
    // The sign as a child of the trigger at local position zero.
    void SpawnUnlockCanvas();

protected:
    void Start() override;
};

}  // namespace dunmere
