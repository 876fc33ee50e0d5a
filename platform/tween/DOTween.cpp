/*
 * Forwards each static call to whatever TweenManager::Current() returns, so no tween state is kept
 * here.
 */
#include "platform/tween/DOTween.h"

namespace platform {

// The zero goes in as Create's float argument, and only the new tween's id goes into the returned
// handle. Inside the body a bare Sequence would name this method, hence the qualified type.
platform::Sequence DOTween::Sequence() {
    return platform::Sequence(TweenManager::Current().Create(TweenKind::Sequence, 0.0f).id());
}

// The Object overloads pass on the address of the Object part.
int DOTween::Kill(const Object& target, bool complete) { return Kill(static_cast<const void*>(&target), complete); }
int DOTween::Kill(const void* target, bool complete) { return TweenManager::Current().KillTarget(target, complete); }
int DOTween::Complete(const Object& target) { return Complete(static_cast<const void*>(&target)); }
int DOTween::Complete(const void* target) { return TweenManager::Current().CompleteTarget(target); }
bool DOTween::IsTweening(const Object& target) { return IsTweening(static_cast<const void*>(&target)); }
bool DOTween::IsTweening(const void* target) { return TweenManager::Current().IsTweening(target); }
int DOTween::KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }
int DOTween::TotalPlayingTweens() { return TweenManager::Current().PlayingCount(); }

}  // namespace platform
