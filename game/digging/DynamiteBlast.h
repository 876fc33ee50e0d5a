#pragma once
// A dynamite blast in a dig grid, all in one frame: up to `range` live cubes go, those of the current layer
// nearest its centre first, then those of the layers below (each nearest the dynamite first) when the current
// layer has too few left. Every cube is dug by the player's tool as dug by dynamite, so the layer rule, layer
// advance, progress saving and site completion apply as for any dug cube.
#include <vector>

#include "game/digging/DynamitedCubeData.h"
#include "platform/core/Prefab.h"

namespace dunmere {

class DigArea;
class PlayerDigger;

class DynamiteBlast {
public:
    static constexpr int ExplosionEvery = 10;         // one explosion effect per this many cubes
    static constexpr float ExplosionLifetime = 0.5f;  // seconds before an explosion effect is removed

    // `layers` is refilled with the gathered layers. Returns the number of cubes the blast took in (the first
    // min(gathered, range) of the ordered list; some may already have gone with a finished layer).
    static int Throw(DigArea& area, int range, platform::Prefab* dynamiteTemplate, platform::Prefab* explosionTemplate,
                     PlayerDigger& digger, std::vector<DynamitedCubeData>& layers);
};

}  // namespace dunmere
