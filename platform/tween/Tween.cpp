/*
 * Reads and changes tween records through a handle's id. Calls look the record up afresh by slot
 * and generation, so a stale handle gets a default answer or changes nothing. Options write fields
 * that the manager reads when it starts and steps the tween; delay, loops and the relative flag
 * are fixed once it has started. Killing, completing and restarting go through the manager, since
 * they can run caller code and release records.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/EngineContext.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"

namespace platform {

namespace {

// Handles may outlive their context; with no context (or no tween yet) there is nothing to act on.
TweenManager* Manager() {
    EngineContext* context = EngineContext::TryCurrent();
    return context ? context->Find<TweenManager>() : nullptr;
}

// Use the pointer within the call only: once the tween is killed, its slot can be given to another
// one.
TweenRecord* Resolve(TweenId id) {
    TweenManager* m = Manager();
    return m ? m->Find(id) : nullptr;
}

// A sequence's length grows in seqDuration as items are added; its duration field does not follow.
double LoopSeconds(const TweenRecord& r) { return r.kind == TweenKind::Sequence ? r.seqDuration : r.duration; }

}  // namespace

template <class Self>
bool TweenHandle<Self>::IsActive() const {
    return Resolve(id_) != nullptr;
}

template <class Self>
bool TweenHandle<Self>::IsPlaying() const {
    const TweenRecord* r = Resolve(id_);
    return r && !r->paused && !r->complete;
}

template <class Self>
bool TweenHandle<Self>::IsComplete() const {
    // Reads false for a nested tween even at its end, because the manager marks that in atEnd and
    // sets complete on top-level tweens only.
    const TweenRecord* r = Resolve(id_);
    return r && r->complete;
}

template <class Self>
float TweenHandle<Self>::Duration(bool includeLoops) const {
    const TweenRecord* r = Resolve(id_);
    if (!r) return 0.0f;
    const double loop = LoopSeconds(*r);
    if (!includeLoops) return static_cast<float>(loop);
    return r->finite() ? static_cast<float>(loop * r->loops) : std::numeric_limits<float>::infinity();
}

template <class Self>
float TweenHandle<Self>::Elapsed(bool includeLoops) const {
    const TweenRecord* r = Resolve(id_);
    if (!r) return 0.0f;
    if (includeLoops) return static_cast<float>(r->position);
    const double loop = LoopSeconds(*r);
    if (loop <= 0.0) return 0.0f;
    // At completion the remainder below would be 0: with 3 loops of 2 s, position 6 gives 6 - 3 *
    // 2. The full 2 s is reported instead, while position 5 gives 1.
    if (r->complete) return static_cast<float>(loop);
    return static_cast<float>(r->position - std::floor(r->position / loop) * loop);
}

template <class Self>
int TweenHandle<Self>::CompletedLoops() const {
    const TweenRecord* r = Resolve(id_);
    if (!r) return 0;
    const double loop = LoopSeconds(*r);
    // Zero-length loops cannot be counted by dividing the position, so they count all at once on
    // completion.
    if (loop <= 0.0) return r->complete ? r->loops : 0;
    const int done = static_cast<int>(std::floor(r->position / loop));
    return r->finite() ? std::min(done, r->loops) : done;
}

template <class Self>
Self TweenHandle<Self>::SetEase(Ease ease) const {
    if (TweenRecord* r = Resolve(id_)) r->ease = ease;
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::SetDelay(float seconds) const {
    TweenRecord* r = Resolve(id_);
    // A NaN also fails the comparison and becomes 0.
    if (r && !r->started) r->delay = seconds > 0.0f ? seconds : 0.0f;
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::SetLoops(int loops, LoopType type) const {
    TweenRecord* r = Resolve(id_);
    if (r && !r->started) {
        // Any negative count is stored as -1 and zero as one loop, so -5 loops for ever and 0
        // plays once.
        r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        r->loopType = type;
    }
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::SetRelative(bool relative) const {
    TweenRecord* r = Resolve(id_);
    // The end value is computed once at startup, so a later change would have no effect.
    if (r && !r->started) r->relative = relative;
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::SetUpdate(bool unscaledTime) const {
    if (TweenRecord* r = Resolve(id_)) r->unscaled = unscaledTime;
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::SetAutoKill(bool autoKill) const {
    if (TweenRecord* r = Resolve(id_)) r->autoKill = autoKill;
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::SetTarget(const Object& target) const {
    if (TweenRecord* r = Resolve(id_)) {
        // Value tweens never read the target; it gives them identity and a life to check.
        if (r->kind == TweenKind::Value || r->kind == TweenKind::Callback || r->kind == TweenKind::Sequence) {
            r->target = const_cast<Object*>(&target);
            r->targetLife = target.life();
        }
        // Set for every kind: a transform tween keeps the object it moves, and only the key that
        // Kill(target) matches changes.
        r->targetKey = &target;
    }
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::SetTarget(const Object* target) const {
    if (target) return SetTarget(*target);
    // The cast selects the key overload, which clears the key; passing target itself would call
    // this overload again without end.
    return SetTarget(static_cast<const void*>(nullptr));
}

template <class Self>
Self TweenHandle<Self>::SetTarget(const void* key) const {
    if (TweenRecord* r = Resolve(id_)) r->targetKey = key;
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::SetLink(const Object& owner) const {
    if (TweenRecord* r = Resolve(id_)) r->linkLife = owner.life();
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::OnComplete(std::function<void()> callback) const {
    // A callback may replace itself while it runs, since the manager holds the running one aside.
    // Setting an empty one from inside does not clear it: the old one is put back.
    if (TweenRecord* r = Resolve(id_)) r->onComplete = std::move(callback);
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::OnUpdate(std::function<void()> callback) const {
    if (TweenRecord* r = Resolve(id_)) {
        // Must come before the move, which leaves callback in an unspecified state. The manager
        // tests this flag on each step.
        r->hasOnUpdate = static_cast<bool>(callback);
        r->onUpdate = std::move(callback);
    }
    return Self(id_);
}

template <class Self>
Self TweenHandle<Self>::OnKill(std::function<void()> callback) const {
    if (TweenRecord* r = Resolve(id_)) r->onKill = std::move(callback);
    return Self(id_);
}

template <class Self>
void TweenHandle<Self>::Kill(bool complete) const {
    // With complete set, a tween looping for ever has no end to jump to, so it just dies, without
    // OnComplete.
    if (TweenManager* m = Manager()) m->Kill(id_, complete);
}

template <class Self>
void TweenHandle<Self>::Complete() const {
    if (TweenManager* m = Manager()) m->Complete(id_);
}

template <class Self>
void TweenHandle<Self>::Pause() const {
    TweenRecord* r = Resolve(id_);
    // A sequence drives its nested tweens without looking at their paused flag, so setting it
    // would only make IsPlaying wrong.
    if (r && r->parent == kNoTween) r->paused = true;
}

template <class Self>
void TweenHandle<Self>::Play() const {
    TweenRecord* r = Resolve(id_);
    // This does not revive a completed tween; that takes Restart.
    if (r && r->parent == kNoTween) r->paused = false;
}

template <class Self>
void TweenHandle<Self>::Restart() const {
    if (TweenManager* m = Manager()) m->Restart(id_);
}

// The member bodies are visible only here, so another handle type needs its own instantiation or
// its calls will not link.
template class TweenHandle<Tween>;
template class TweenHandle<Sequence>;

}  // namespace platform
