/*
 * Moves and beats the tutorial hand. Callers only set or clear the target; Update then glides the
 * hand towards it frame by frame, while a looping tween beats its scale. The bridge prompt clears
 * the target too, so the two don't compete.
 */
#include "game/ui/TutorialCanvas.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/TweenShortcuts.h"

namespace dunmere {

void TutorialCanvas::SetTutorialHandPos(platform::Transform* pointAt) {
    target = pointAt;
    if (!TutorialHand) return;
    TutorialHand->SetActive(pointAt != nullptr);
    // A slow beat, so the eye finds the hand on a busy screen.
    platform::Transform& hand = TutorialHand->transform();
    // The old beat never ends by itself, and a scale left halfway would become the new beat's
    // large end.
    platform::KillTweens(hand);
    hand.SetLocalScale({1, 1, 1});
    if (pointAt) platform::TweenScale(hand, HandBeatScale, HandBeat).SetLoops(-1, platform::LoopType::Yoyo);
}

void TutorialCanvas::SetBridgeTutorial(bool isEnable) {
    target = {};
    if (TutorialHand) TutorialHand->SetActive(false);
    if (TutorialBridge) TutorialBridge->SetActive(isEnable);
}

void TutorialCanvas::Update() {
    if (!target || !TutorialHand) return;
    platform::Transform& hand = TutorialHand->transform();
    // A 0.02 s frame covers 0.02 * 5 = 0.1 of the remaining way; the cap keeps frames over 0.2 s
    // from overshooting.
    const float t = std::min(1.0f, platform::Time::deltaTime() * HandSpeed);
    hand.SetPosition(platform::Vector3::Lerp(hand.position(), target->position(), t));
}

}  // namespace dunmere

DUNMERE_COMPONENT(dunmere::TutorialCanvas, FIELD(TutorialHand), FIELD(TutorialBridge), FIELD(target));
