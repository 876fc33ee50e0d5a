/*
 * Forwards the non-template part of the tween facade to the current TweenManager, which does the
 * work. The Object overloads pass the object's address on as an untyped key, so both overloads of
 * a call take the same route.
 */
#include "platform/tween/Tweens.h"

namespace platform {

platform::Sequence Tweens::Sequence() {
    return platform::Sequence(TweenManager::Current().Create(TweenKind::Sequence, 0.0f).id());
}

// The key is the address of the Object part, which can differ from the derived object's address
// under multiple inheritance.
int Tweens::Kill(const Object& target, bool complete) { return Kill(static_cast<const void*>(&target), complete); }
int Tweens::Kill(const void* target, bool complete) { return TweenManager::Current().KillTarget(target, complete); }
int Tweens::Complete(const Object& target) { return Complete(static_cast<const void*>(&target)); }
int Tweens::Complete(const void* target) { return TweenManager::Current().CompleteTarget(target); }
bool Tweens::IsTweening(const Object& target) { return IsTweening(static_cast<const void*>(&target)); }
bool Tweens::IsTweening(const void* target) { return TweenManager::Current().IsTweening(target); }
int Tweens::KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }
int Tweens::TotalPlayingTweens() { return TweenManager::Current().PlayingCount(); }

}  // namespace platform
