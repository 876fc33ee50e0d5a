#pragma once
// How the town billboard looks when no cross-promotion square plays on it; it comes in a content bundle that the
// assets service downloads ("town_billboard" in the "CoreAssets" resources), so the look can change without a
// new build.
//   {"type": "BillboardLook", "name": "BillboardLook", "idleColor": "#1f5f6b"}
#include "platform/core/DataAsset.h"
#include "platform/math/Vector.h"

namespace dunmere {

class BillboardLook : public platform::DataAsset {
public:
    platform::Color idleColor{0.17f, 0.18f, 0.2f, 1};  // the screen's colour while no square plays
};

}  // namespace dunmere
