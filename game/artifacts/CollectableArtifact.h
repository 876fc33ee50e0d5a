#pragma once
// An artifact: buried in a dig site's cube until it is dug out, or lying loose on a map; once collectable it
// spins with an outline and the player picks it up by walking over it, after which it flies into the backpack.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"
#include "platform/physics/Collider.h"
#include "platform/tween/Tween.h"

namespace dunmere {

class DigAreaInfo;
class MapArtifactControl;

class CollectableArtifact : public platform::Behaviour {
public:
    static constexpr const char* CollectableTag = "CollectableItem";
    static constexpr const char* OutlineProperty = "_OutlineWidth";
    static constexpr float OutlineShown = 4;
    static constexpr float SpinPeriod = 5;        // seconds per full turn
    static constexpr float GrowDuration = 0.25f;  // seconds, map artifacts growing in
    static constexpr float JumpPower = 4;
    static constexpr float JumpDuration = 0.5f;  // seconds
    static constexpr int JumpMargin = 5;         // cubes kept clear of the grid's edge when landing
    static constexpr float FlyDuration = 0.5f;   // seconds into the backpack
    static constexpr float FlyHeight = 2.5f;     // above the collector's origin

    bool isSpawnedInDigArea = false;  // buried in a site, or a map artifact
    bool isCollectable = false;
    platform::Vector3 defaultScale{1, 1, 1};  // local scale when it woke
    platform::Ref<platform::Collider> coll;   // its own "CollectableItem" trigger; off while buried
    platform::Ref<MapArtifactControl> mapArtifactControl;
    platform::Ref<DigAreaInfo> digAreaInfo;

    // Buried (listed by its site, collider and outline off) or a map artifact (growing to its size).
    void Initialize(bool isSpawnedInArea, MapArtifactControl* control, DigAreaInfo* info);
    // Outline on, spinning, collider on, collectable. Nothing once it is on its way to the player.
    void MakeCollectable();
    // Its cube was dug: leaves the cube and jumps onto the site's floor, then becomes collectable.
    void JumpFromDigAre();
    // Stops every tween on it and turns it upright.
    void StopRotate();
    // Flies into the collector at `target` (counted at once) and is destroyed after 0.5 s.
    void GoToPlayer(platform::Transform& target);

    bool isFlyingToPlayer() const { return collected_; }
    void SetOutline(bool shown);

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine FlyToPlayer(platform::Ref<platform::Transform> target);

    platform::Tween spin_;
    bool collected_ = false;
};

}  // namespace dunmere
