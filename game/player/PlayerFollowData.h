#pragma once
// The slots beside the player that hired helpers walk to: one new slot per hire, alternating right and left of
// the player at growing distance (+1, -1, +2, -2, ... times distanceX).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Transform.h"

namespace dunmere {

class PlayerFollowData : public platform::Behaviour {
public:
    static constexpr const char* FollowPointName = "FollowPoint";

    std::vector<platform::Ref<platform::Transform>> followTransList;  // empty at start
    float distanceX = 1;  // world units between neighbouring slots on one side, > 0

    // Adds one slot, whatever `amount` says (the helper manager raises its count after each hire).
    void CreateFollowPoint(int amount);
    // World position of slot `index`; the player's own position when there is no such slot.
    platform::Vector3 GetFollowPos(int index) const;

protected:
    void Start() override;

private:
    platform::Subscription onUpdateFollowPoint_;
};

}  // namespace dunmere
