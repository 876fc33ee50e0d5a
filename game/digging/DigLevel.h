#pragma once
// One horizontal layer of a dig grid: its holder object and its cubes in creation order.
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace dunmere {

class DigableCube;

struct DigLevel {
    platform::Ref<platform::GameObject> LevelParent;
    std::vector<platform::Ref<DigableCube>> Cubes;
};

}  // namespace dunmere
