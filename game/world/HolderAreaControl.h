#pragma once
// The holder of a dig site or town building: shows the locked plot while the holder's record is locked and the
// built object once it is unlocked, popping the built object in with a short scale tween.
#include <optional>

#include "game/world/UnlockBuildingScriptable.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/physics/Bounds.h"

namespace dunmere {

class HolderAreaControl : public platform::Behaviour {
public:
    static constexpr float PopInDuration = 0.25f;  // seconds of the built object's scale-in

    platform::Ref<dunmere::UnlockBuildingScriptable> UnlockBuildingScriptable;
    int Index = 0;                                        // copied from the record when the holder wakes
    platform::Ref<platform::GameObject> UnlocAreaObj;     // the locked plot with its trigger and signs
    platform::Ref<platform::GameObject> BuildingAreaObj;  // the built object

    // Shows the plot exactly when locked and the built object exactly when unlocked; an unlocked holder scales
    // the built object from its current scale to one.
    void SetCurrentAreaObj();
    bool IsUnlock() const { return UnlockBuildingScriptable && UnlockBuildingScriptable->IsUnlock(); }
    // Stores the record as unlocked and shows the built object; once it has popped in, the world's walkable
    // surface is baked again with its walls and any character standing inside them is set down at its entry.
    void Unlock();

protected:
    void Awake() override;

private:
    platform::Routine SettleBuilt();
    // The box round the built object's solid colliders (none for a dig site).
    std::optional<platform::Bounds> WallsOfBuilt() const;
    // With walls in the built object: moves every navigation agent standing inside the walls to the walkable
    // point nearest the entry (the first trigger outside the walls), on the surface baked with them.
    void MoveAgentsOutOfBuilt();
};

}  // namespace dunmere
