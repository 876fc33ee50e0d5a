#pragma once
// The ground as a person reads it from what is drawn: the solid flat surfaces at walking height (a map's ground,
// a bridge's deck) are where one walks, and the walls of buildings stand in the way; where the ground is missing
// (the pit of a site, the water) one cannot go. Surveyed into a grid of half-metre cells around the character,
// with the shortest way over it between two points as a few straight legs.
#include <cstdint>
#include <vector>

#include "app/autoplay/Sight.h"
#include "platform/math/Vector.h"

namespace dunmere::autoplay {

class Ground {
public:
    // Reads the walkable surfaces and walls of `s` within `reach` metres (along x) of `around`; the things in
    // `avoid` (pads that would open a screen or take a payment) are kept off as if walls.
    void Survey(const Sight& s, platform::Vector3 around, float reach, const std::vector<const SeenThing*>& avoid = {});
    bool surveyed() const { return width_ > 0; }

    // The corners of the shortest way from `from` to `to` (the last is `to`, or the free point nearest it); empty
    // when no way is known (nothing surveyed, or `to` lies on ground apart from `from`'s).
    std::vector<platform::Vector3> Way(platform::Vector3 from, platform::Vector3 to) const;
    // Whether the straight line a-b keeps to free ground.
    bool Clear(platform::Vector3 a, platform::Vector3 b) const;

private:
    int Cell(platform::Vector3 p) const;  // -1 outside the grid
    platform::Vector3 Centre(int cell) const;
    int NearestFree(int cell) const;  // breadth first; -1 when none
    bool Free(int cell) const { return cell >= 0 && free_[static_cast<std::size_t>(cell)]; }

    float x0_ = 0, z0_ = 0;
    int width_ = 0, depth_ = 0;
    std::vector<uint8_t> free_;
};

}  // namespace dunmere::autoplay
