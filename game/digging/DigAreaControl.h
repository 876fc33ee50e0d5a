#pragma once
// The entry trigger of a dig site. Standing in it fills the HUD's radial bar, which then teleports the player
// into the site; stepping out cancels. It shows the teleport marker while the site is open, hides itself once the
// site is complete, and completes the site when its last layer is dug.
#include "platform/core/Component.h"
#include "platform/core/Prefab.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace dunmere {

class DigArea;
class DigAreaInfo;
class HolderAreaControl;

class DigAreaControl : public platform::Behaviour {
public:
    static constexpr const char* PlayerTag = "Player";

    platform::Ref<HolderAreaControl> holderAreaControl;  // found when it wakes
    platform::Ref<dunmere::DigAreaInfo> DigAreaInfo;     // authored
    platform::Ref<dunmere::DigArea> DigArea;             // the grid on the DigAreaInfo's object; found when it wakes
    platform::Ref<platform::Collider> coll;              // its own trigger
    platform::Ref<platform::Transform> TPReturnPoint;    // where the player is put when it leaves the site
    platform::Ref<platform::Prefab> TPCanvasTemplate;    // the teleport marker, from the spawn registry

    // The placement of the grid's current walkable surface (null before the site was first entered).
    platform::Transform* TPEnterPoint() const;
    void ActivateCollider(bool isEnable);
    // Stores the site as complete, reports it, raises the game flow's finished event, checks whether every site
    // is done, and hides the entry.
    void DigWholeArea();

protected:
    void Awake() override;
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    platform::Routine SetUpAfterStart();
};

}  // namespace dunmere
