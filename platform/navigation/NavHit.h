#pragma once
// The result of a navigation-mesh query: the point found, how far it is from the query point, and its area.
#include "platform/math/Vector.h"

namespace platform {

struct NavHit {
    Vector3 position;                  // the point on the mesh
    Vector3 normal;                    // up for the walkable surfaces baked here
    float distance = Mathf::Infinity;  // from the query point, world units
    int mask = 0;                      // area mask of the polygon found (1 << area)
    bool hit = false;
};

}  // namespace platform
