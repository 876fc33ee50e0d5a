#pragma once
// Changes how the colliders of its object (and, with applyToChildren, of its children) enter the navigation
// surfaces that collect them: another area, or left out of the bake.
#include "platform/core/Component.h"

namespace platform {

class NavModifier : public Component {
public:
    bool overrideArea = false;     // give the collected geometry `area` instead of the surface's default area
    int area = 0;                  // navigation area index, 0..15
    bool ignoreFromBuild = false;  // leave the geometry out of bakes
    bool applyToChildren = true;   // also applies to the colliders of child objects
};

}  // namespace platform
