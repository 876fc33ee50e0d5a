#pragma once
// An artifact: buried in a dig site's cube until it is dug out, or lying loose on a map; once collectable the
// player picks it up by walking over it.
#include "platform/core/Component.h"

namespace dunmere {

class CollectableArtifact : public platform::Behaviour {
public:
    bool isSpawnedInDigArea = false;
    bool isCollectable = false;

    // Outline on, spinning, collider on, collectable.
    void MakeCollectable();
};

}  // namespace dunmere
