#pragma once
// The loose artifacts of a map: once a first site is complete (and after a bridge opens the map), ten of them
// are scattered on the map's walkable ground around its centre, and ten more 2.23 s after the last one is
// picked up.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"

namespace dunmere {

class ArtifactManager;
class CollectableArtifact;
class MapInfo;

class MapArtifactControl : public platform::Behaviour {
public:
    static constexpr int ArtifactsPerScatter = 10;
    static constexpr float MinSpacing = 5;             // world units between scatter points
    static constexpr float RescatterDelay = 2.23f;     // seconds after the last pick-up
    static constexpr float SpawnInterval = 0.1f;       // seconds between two artifacts of a scatter
    static constexpr const char* MapAreaName = "Map";  // navigation area the artifacts lie on
    // Scatter points tried per artifact before a crowded circle is accepted as it is (every point tried, kept or
    // not, crowds the circle further, so the search could otherwise go on for ever).
    static constexpr int MaxPlacementTries = 50;

    float SpawnRadius = 20;  // world units around the map's centre, > 0
    platform::Ref<platform::Transform> spawnCenter;
    platform::Ref<ArtifactManager> artifactManager;
    platform::Ref<MapInfo> mapInfo;
    int mapIndex = 0;
    std::vector<platform::Ref<CollectableArtifact>> SpawnedArtifactList;  // not yet picked up

    // Answers the first finished site once per scene: scatters and unsubscribes.
    void CheckArtifactSpawn();
    // Scatters ten artifacts.
    void SpawnArtifact();
    // One of its artifacts was picked up; the last one brings ten new ones 2.23 s later.
    void CheckCollectedArtifacts(CollectableArtifact& artifact);

    bool isScattering() const { return scattering_ > 0; }

protected:
    void Start() override;

private:
    platform::Routine Scatter();
    platform::Routine ScatterAfterDelay();
    void PlaceArtifact(CollectableArtifact& artifact, std::vector<platform::Vector3>& used);

    platform::Subscription onDigFirstArea_;
    int scattering_ = 0;  // scatter routines running or waiting
};

}  // namespace dunmere
