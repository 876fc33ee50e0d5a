#pragma once
// The content rules of the game's world, run by `dunmere --check-content` (ContentDatabase::Check): unique indexes
// and names where they key stored state, material lists long enough for the dig grids, the references the game
// follows at run time (maps, holders, grids, templates), and the few balance facts the first minutes rely on.
// Problems name the asset or the scene object they were found on.
#include <string>
#include <vector>

namespace platform {
class ContentDatabase;
}

namespace dunmere {

class WorldContentValidator {
public:
    static constexpr const char* SceneName = "GameScene";
    static constexpr int MinViewingSpots = 6;       // per dig site
    static constexpr int MinArtifactTemplates = 3;  // per map

    static void Check(const platform::ContentDatabase& db, std::vector<std::string>& errors);

private:
    static void CheckAssets(const platform::ContentDatabase& db, std::vector<std::string>& errors);
    static void CheckScene(const platform::ContentDatabase& db, std::vector<std::string>& errors);
};

}  // namespace dunmere
