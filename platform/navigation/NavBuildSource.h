#pragma once
// One piece of input geometry of a bake: a collider's world shape and the navigation area it makes walkable.
#include "platform/physics/ColliderShape.h"

namespace platform {

struct NavBuildSource {
    ColliderShape shape;
    int area = 0;  // navigation area index, 0..15; "Not Walkable" (1) makes an obstacle
};

}  // namespace platform
