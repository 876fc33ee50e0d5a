#pragma once
// The content rules of artifacts, run by `dunmere --check-content`: every map's artifact templates can be buried
// and picked up (a CollectableArtifact on a root tagged "CollectableItem" with its trigger and a renderer for the
// outline), the player carries the collector and a backpack whose mesh has a blend shape to swell, and every map
// of the scene scatters its loose artifacts over a real radius.
#include <string>
#include <vector>

namespace platform {
class ContentDatabase;
}

namespace dunmere {

class ArtifactContentValidator {
public:
    static constexpr const char* SceneName = "GameScene";
    static constexpr const char* PlayerPrefab = "Player";

    static void Check(const platform::ContentDatabase& db, std::vector<std::string>& errors);
};

}  // namespace dunmere
