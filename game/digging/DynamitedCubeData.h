#pragma once
// The live cubes of one layer gathered for a dynamite blast, in the layer's order.
#include <vector>

#include "platform/core/Ref.h"

namespace dunmere {

class DigableCube;

struct DynamitedCubeData {
    std::vector<platform::Ref<DigableCube>> Cubes;
};

}  // namespace dunmere
