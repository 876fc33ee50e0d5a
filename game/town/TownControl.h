#pragma once
// The town's root: the town always stands at the town point of the current map, and pops in at the next map's
// point when a bridge opens it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector.h"

namespace dunmere {

class TownControl : public platform::Behaviour {
public:
    static constexpr float PopInDuration = 0.25f;  // seconds of the scale-up after a move to the next map

    std::vector<platform::Vector3> TownPosList;  // world position of each map's town point, by map index

    // Moves the town to the entry of the stored map level; a level without an entry leaves it where it is.
    void SetTownPosition();
    // Moves the town to the (new) map level's entry, shrinks it to nothing and, a frame later, scales it back up.
    void SetTransitionNextMap();

protected:
    // Fills TownPosList in the game flow's map order and places the town.
    void Start() override;

private:
    platform::Routine TransitionRoutine();
};

}  // namespace dunmere
