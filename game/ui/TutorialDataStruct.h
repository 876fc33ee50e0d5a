#pragma once
// One authored tutorial step: its type and the point in the world its arrow stands above.
#include "game/ui/TutorialType.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace dunmere {

struct TutorialDataStruct {
    TutorialType Type = TutorialType::None;
    platform::Ref<platform::Transform> TutoArrowPoint;
};

}  // namespace dunmere
