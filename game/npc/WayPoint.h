#pragma once
// A point tourists walk to: a viewing spot of a dig site, a wander point of a map or the souvenir shop's stand.
// A tourist that takes it sets isSelected, so two never share one.
#include "platform/core/Component.h"

namespace dunmere {

class WayPoint : public platform::Behaviour {
public:
    bool isSelected = false;
    bool isSouveinerPoint = false;  // the souvenir shop's stand (authored)
};

}  // namespace dunmere
