#pragma once
// One pooled tween as the tween manager keeps it: what it animates, its timing and options, its callbacks and,
// for a sequence, its timeline. Internal to platform/tween: game code holds Tween and Sequence handles instead.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenPath.h"
#include "platform/tween/TweenTypes.h"

namespace platform {

enum class TweenKind : uint8_t {
    Move,  // world position
    LocalMove,
    Jump,  // world position with a vertical arc per jump
    LocalJump,
    Rotate,  // world rotation to Euler angles (RotateMode)
    LocalRotate,
    RotateQuaternion,
    LocalRotateQuaternion,
    Scale,  // local scale
    Path,   // world position along a path
    LocalPath,
    Value,     // a value reached through a getter and setter, or a virtual value from fixed ends
    Callback,  // a delayed call: nothing to animate
    Sequence,
};

// An entry of a sequence's timeline: a nested tween or a callback.
struct SequenceItem {
    double at = 0;    // seconds from the sequence's start, >= 0
    double span = 0;  // seconds the nested tween occupies: its delay plus its loops' duration
    uint32_t child = kNoTween;
    uint32_t childGeneration = 0;
    std::function<void()> callback;  // set for callback entries
};

// Aligned to cache lines, and the fields a running tween reads every frame come first, so one tween costs about
// three lines of its record besides its target.
struct alignas(64) TweenRecord {
    enum class State : uint8_t { Free, Alive, Killed };

    // Read every frame.
    uint32_t index = kNoTween;
    uint32_t generation = 0;
    uint32_t parent = kNoTween;  // the sequence this tween is nested in
    State state = State::Free;
    TweenKind kind = TweenKind::Value;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    RotateMode rotateMode = RotateMode::Fast;
    uint8_t axes = 0b111;     // components a move or scale writes: x = 1, y = 2, z = 4
    uint8_t components = 1;   // components of a value tween, 1..4
    bool relative = false;    // the end value is an offset from the start value
    bool unscaled = false;    // advances in real time, ignoring the time scale
    bool autoKill = true;     // killed once complete; otherwise kept for Restart
    bool paused = false;      //
    bool started = false;     // start values captured
    bool complete = false;    // reached its end (a kept tween stays complete until restarted)
    bool atEnd = false;       // a nested tween stands at its end (its OnComplete fired this pass)
    bool fixedStart = false;  // a virtual value: the start is given, not read
    bool walking = false;     // a sequence walking its timeline (its callbacks are running)
    bool hasOnUpdate = false;
    int loops = 1;               // >= 1, or -1 for ever
    int numJumps = 1;            // arcs of a jump, >= 0
    float duration = 0;          // seconds of one loop, >= 0
    float delay = 0;             // seconds before the first loop, >= 0
    float jumpPower = 0;         // height of each arc
    double inverseDuration = 0;  // 1 / duration, or 0 for an instant tween
    double delayElapsed = 0;     // seconds of the delay already waited
    double position = 0;         // seconds played after the delay, 0 .. duration x loops
    double loopStart = 0;        // position where the current loop began (a cache: most frames stay in one loop)
    int64_t loop = 0;            // the current loop
    Object* target = nullptr;    // the animated object, checked against targetLife before every use
    std::shared_ptr<ObjectLife> targetLife;  // set when the target is an engine object
    std::shared_ptr<ObjectLife> linkLife;    // SetLink: the tween dies silently with this object
    TweenValue start;
    TweenValue end;
    // A FastBeyond360 rotation that turns about one Euler axis (spins): rotation = before x axis(angle) x after,
    // one sine and cosine a frame instead of three.
    Quaternion spinBefore;
    Quaternion spinAfter;
    int8_t spinAxis = -1;  // 0 x, 1 y, 2 z; -1 when more than one angle changes
    std::function<void()> onUpdate;
    std::function<void(const TweenValue&)> setter;

    // Read when a tween starts, ends or is looked up.
    const void* targetKey = nullptr;  // what Kill(target) matches: the target object or any caller-given key
    TweenValue input;                 // the end value as given (an offset in relative mode)
    std::function<void(TweenValue&)> getter;
    std::function<void()> action;  // a delayed call's callback
    std::function<void()> onComplete;
    std::function<void()> onKill;
    TweenPath path;

    // A sequence's timeline.
    double seqDuration = 0;  // seconds of one pass
    double seqTime = -1;     // where the timeline stands in the current pass; -1: before its start
    double lastInsert = 0;   // where the last nested tween went, for Join
    int64_t seqLoop = 0;     // the current pass
    std::vector<SequenceItem> items;

    TweenId id() const { return {index, generation}; }
    bool alive() const { return state == State::Alive; }
    bool finite() const { return loops >= 0; }
    bool TargetGone() const { return (targetLife && !targetLife->alive) || (linkLife && !linkLife->alive); }
    void SetTarget(Object& object) {
        target = &object;
        targetKey = &object;
        targetLife = object.life();
    }
};

}  // namespace platform
