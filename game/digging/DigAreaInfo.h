#pragma once
// The record of a dig site on its grid object: the map it belongs to, the tourists' spawn point and viewing
// spots, the artifacts still buried in it, and whether it is complete (stored under "digAreaCompletedKey" +
// Index). A complete site rises to ground level, at once after a restart.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace dunmere {

class CollectableArtifact;
class DigArea;
class WayPoint;

class DigAreaInfo : public platform::Behaviour {
public:
    static constexpr float RaisedAboveGrid = 0.25f;  // world units above the grid's Y once complete
    static constexpr float ArtifactJumpPower = 6;
    static constexpr float ArtifactJumpDuration = 0.5f;  // seconds

    // The map the site belongs to. A site inside a map takes its map's index when it wakes (prefab instances
    // cannot set it per site, and a wrong copy would miscount the map's finished sites).
    int MapIndex = 0;
    platform::Ref<platform::Transform> TouristSpawnPoint;
    std::vector<platform::Ref<CollectableArtifact>> DigAreaArtifactList;  // buried here and not yet collected
    std::vector<platform::Ref<WayPoint>> WayPointList;                    // tourists' viewing spots
    std::string digAreaCompletedKey = "digAreaCompletedKey";

    // The enclosing holder's Index (0 outside a holder).
    int Index() const;
    bool IsDigAreaCompleted() const;
    void SetIsDigAreaCompleted(bool completed);
    DigArea* digArea() const;

    // Raises the grid object to height Y + 0.25: tweened over `duration` seconds, or at once (then the floor's
    // walkable surface is removed as well).
    void MoveDigAreaToEarth(float duration, bool isTweening);
    // Removes the navigation surface of the grid's floor.
    void RemoveFloorSurface();
    // Every artifact still buried becomes collectable and jumps to the current site's return point.
    void CheckRemainingArtifact();
    // A random free viewing spot, now taken; null when every spot is taken.
    WayPoint* AvaliableWayPoint();

protected:
    void Awake() override;
    void Start() override;

private:
    platform::Routine RaiseCompletedSite();
};

}  // namespace dunmere
