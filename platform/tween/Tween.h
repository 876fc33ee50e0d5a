#pragma once
// Handles to tweens. A handle is a pool slot and a generation: once its tween has completed or been killed, every
// call on it does nothing and every query reads false, so a handle can be kept as long as one likes. Options
// return the handle, so they chain: TweenMove(t, p, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete(f).
#include <functional>

#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

namespace platform {

class Object;

template <class Self>
class TweenHandle {
public:
    TweenId id() const { return id_; }
    // Alive: playing, paused, waiting out its delay, or complete and kept (SetAutoKill(false)).
    bool IsActive() const;
    bool IsPlaying() const;  // alive, neither paused nor complete
    bool IsComplete() const;
    float Duration(bool includeLoops = true) const;  // seconds, delay excluded; infinity when looping for ever
    float Elapsed(bool includeLoops = true) const;   // seconds played after the delay
    int CompletedLoops() const;

    // Options take effect when the tween starts. Set the delay and loops before adding a tween to a sequence,
    // which places it by them.
    Self SetEase(Ease ease) const;
    Self SetDelay(float seconds) const;                                 // >= 0
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const;  // -1: for ever
    Self SetRelative(bool relative = true) const;  // the end value is an offset from the start value
    Self SetUpdate(bool unscaledTime) const;       // true: real time, so it runs while the game is paused
    Self SetAutoKill(bool autoKill = true) const;  // false: kept when complete, for Restart
    Self SetTarget(const Object& target) const;    // Kill(target) finds it; a destroyed target stops it
    Self SetTarget(const Object* target) const;
    Self SetTarget(const void* key) const;    // a key for Kill(key) only
    Self SetLink(const Object& owner) const;  // dies silently, without callbacks, when `owner` is destroyed

    Self OnComplete(std::function<void()> callback) const;  // when the last loop ends; never when looping for ever
    Self OnUpdate(std::function<void()> callback) const;    // after every step that applied a value
    Self OnKill(std::function<void()> callback) const;      // when killed, and after OnComplete when auto-killed

    // Kill with complete = true first jumps to the end, with OnComplete. A destroyed target's tween dies
    // without callbacks. Pause, Play and Restart act on top-level tweens; nested ones follow their sequence.
    void Kill(bool complete = false) const;
    void Complete() const;
    void Pause() const;
    void Play() const;
    void Restart() const;

    friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.id_ == b.id_; }

protected:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : id_(id) {}

    TweenId id_;
};

class Tween : public TweenHandle<Tween> {
public:
    Tween() = default;  // reads as finished
    explicit Tween(TweenId id) : TweenHandle(id) {}
};

extern template class TweenHandle<Tween>;

}  // namespace platform
