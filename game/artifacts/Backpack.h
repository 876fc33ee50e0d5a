#pragma once
// The backpack model on the player's back: its deformable mesh swells by one artifact's share with every
// pick-up until it is full (blend weight 100), and the objects inside it grow with it. The weight is stored under
// "blendValueKey", so the bag looks as full after a restart as it was.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/render/BlendShapeRenderer.h"
#include "platform/tween/Tween.h"

namespace dunmere {

class Backpack : public platform::Behaviour {
public:
    static constexpr const char* BlendValueKey = "blendValueKey";
    static constexpr float FullWeight = 100;
    // Fifteen float shares add up to 99.9999924, not 100: a bag that close counts as full, or a sixteenth
    // artifact would swell it to 106.7.
    static constexpr float FullTolerance = 0.001f;
    static constexpr float SwellDuration = 0.25f;  // seconds per pick-up

    float blendValue = 100.0f / 15;                               // one artifact's share of a full bag (6.6666665)
    std::vector<platform::Ref<platform::Transform>> InBagObjArr;  // shown growing inside the bag
    platform::Ref<platform::BlendShapeRenderer> skinnedMesh;      // first blend shape 0..100 swells it
    platform::Tween blendTween;                                   // the running swell, if any

    // The stored fullness (0 empty, 100 or more full).
    static float BlendWeight();
    static void SetBlendWeight(float value);

    // One more artifact in the bag: swells it unless it is already full.
    void UpdateBlendShape();
    // Scales the inner objects to min(value * 1.5 / 100, 1) over `duration` seconds (at once for 0).
    void SetInBagObj(float value, float duration);
    // The first blend shape's weight.
    void SetBlendShape(float value);

    static bool IsFull(float weight) { return weight >= FullWeight - FullTolerance; }
    static float InBagScale(float value);

protected:
    void Start() override;
};

}  // namespace dunmere
