/*
 * Keeps the bag's fullness as one stored number and drives two visuals from it, the mesh's first
 * blend shape and the scale of the objects inside. At start both take the stored value at once. A
 * pick-up raises the number by one share, stores it, and then lets both visuals ease to the new
 * total.
 */
#include "game/artifacts/Backpack.h"

#include <algorithm>

#include "platform/core/TypeRegistry.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

float Backpack::BlendWeight() { return platform::Prefs::GetFloat(BlendValueKey, 0); }

void Backpack::SetBlendWeight(float value) { platform::Prefs::SetFloat(BlendValueKey, value); }

void Backpack::Start() {
    if (!skinnedMesh) skinnedMesh = GetComponentInChildren<platform::BlendShapeRenderer>(true);
    const float weight = BlendWeight();
    SetBlendShape(weight);
    SetInBagObj(weight, 0);
}

// The objects reach full size before the bag does: weight 40 gives 0.6, and from about 66.7 on the
// result stays at 1.
float Backpack::InBagScale(float value) { return std::min(value * 1.5f / 100.0f, 1.0f); }

void Backpack::SetInBagObj(float value, float duration) {
    const float scale = InBagScale(value);
    for (const auto& item : InBagObjArr) {
        if (!item) continue;
        // The newest request wins: a sale shrinking the bag is not undone by a swell still running.
        platform::KillTweens(*item);
        if (duration <= 0)
            item->SetLocalScale({scale, scale, scale});
        else
            platform::TweenScale(*item, scale, duration);
    }
}

void Backpack::SetBlendShape(float value) {
    if (skinnedMesh) skinnedMesh->SetBlendShapeWeight(0, value);
}

void Backpack::UpdateBlendShape() {
    if (IsFull(BlendWeight())) return;
    const float weight = BlendWeight() + blendValue;
    SetBlendWeight(weight);
    // A swell cut short here loses nothing, because the new target is built from the stored weight
    // and not from what the mesh shows.
    blendTween.Kill();
    SetInBagObj(weight, SwellDuration);
    if (!skinnedMesh) return;
    blendTween =
        platform::TweenBlendShapeWeight(*skinnedMesh, 0, weight, SwellDuration).SetLink(*this).OnComplete([this] {
            blendTween = platform::Tween{};
        });
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::Backpack, FIELD(blendValue), FIELD(InBagObjArr), FIELD(skinnedMesh));
