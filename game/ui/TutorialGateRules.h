#pragma once
// The content rules of the tutorial and its gates, run on the game's scene by `dunmere --check-content`: the
// tutorial holds its five steps in order with a point each, every gate names a step of it, and no gate waits for
// a step the first map's tutorial can never reach (a step that needs sites or buildings only that gate, or a
// later one, would open).
#include <string>
#include <vector>

#include "game/ui/TutorialType.h"
#include "game/world/TownType.h"

namespace platform {
class Scene;
}

namespace dunmere {

class TutorialGateRules {
public:
    // `at` begins every problem (the scene file).
    static void Check(platform::Scene& scene, const std::string& at, std::vector<std::string>& errors);
    // The first map's steps in the order the scene's gates let a player reach them (the steps never reached are
    // left out).
    static std::vector<TutorialType> ReachableSteps(platform::Scene& scene);
};

}  // namespace dunmere
