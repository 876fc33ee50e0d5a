#pragma once
// Marks an object (and the colliders on it and below it) as moving: only such colliders are paired for trigger
// contacts each physics step. There is no dynamics: every body moves only where code or agents put it, as a
// kinematic one does; `isKinematic` and `useGravity` are kept for content.
#include "platform/core/Component.h"

namespace platform {

class Rigidbody : public Component {
public:
    bool isKinematic = false;  // kept for content; all bodies behave as kinematic
    bool useGravity = true;    // kept for content; there is no gravity simulation

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace platform
