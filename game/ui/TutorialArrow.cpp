/*
 * Finds the arrow's mesh on waking, even on an inactive child, and pulses it on request.
 */
#include "game/ui/TutorialArrow.h"

#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void TutorialArrow::Awake() { skinnMesh = GetComponentInChildren<platform::BlendShapeRenderer>(true); }

void TutorialArrow::PlayAnimation() {
    // Without a blend shape mesh the arrow simply stands still.
    if (!skinnMesh) return;
    platform::TweenBlendShapeWeight(*skinnMesh, 0, 100, PulseDuration).SetLoops(-1, platform::LoopType::Yoyo);
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::TutorialArrow);
