#pragma once
// One tree of a tree patch beside a dig site. The player knocks it over by walking into it, once; whether it has
// been cut is stored under "treeSpawningKey" + Index (its Index being given by its patch), and a cut tree is not
// shown again. Trees give no coins.
#include <string>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/tween/Sequence.h"

namespace dunmere {

class TemporaryDigAreaProgress;

class Tree : public platform::Behaviour {
public:
    static constexpr const char* PlayerTag = "Player";
    static constexpr float ThrowDistance = 16;
    static constexpr float JumpPower = 5;
    static constexpr float JumpDuration = 0.35f;
    static constexpr float RotateDelay = 0.15f;
    static constexpr float RotateAngle = 60;  // degrees per unit of the normalised direction
    static constexpr float RotateDuration = 0.35f;
    static constexpr float ShrinkWait = 1;
    static constexpr float ShrinkDuration = 0.25f;

    int Index = 0;  // set by its patch when the patch starts
    bool isTriggered = false;
    platform::Sequence seq;                                            // the fall
    platform::Ref<TemporaryDigAreaProgress> temporaryDigAreaProgress;  // its patch, found when it starts
    std::string treeSpawningKey = "treeSpawningKey";

    bool IsTreeCut() const;
    void SetIsTreeCut(bool cut);
    // Throws the tree along `direction` (from the player to the tree): a jump away, a tilt, then it shrinks away.
    void GiveRandomThrow(platform::Vector3 direction);

protected:
    void Start() override;
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace dunmere
