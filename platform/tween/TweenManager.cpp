#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Transform.h"

namespace platform {

namespace {

// Process-wide by nature: generations must differ across engine contexts too, so that a handle kept from an
// earlier context (or an earlier tween in the same slot) never controls a later tween.
std::atomic<uint32_t> g_generation{0};

uint32_t NextGeneration() {
    uint32_t g;
    do g = g_generation.fetch_add(1, std::memory_order_relaxed) + 1;
    while (g == 0);
    return g;
}

void Misuse(std::string_view message) {
    Debug::LogError(message);
    assert(false && "tween misuse; see the log");
}

Vector3 ToVector3(const TweenValue& v) {
    return {static_cast<float>(v.v[0]), static_cast<float>(v.v[1]), static_cast<float>(v.v[2])};
}
TweenValue Pack(Vector3 p) { return TweenValue{{p.x, p.y, p.z, 0.0}}; }
Quaternion ToQuaternion(const TweenValue& v) {
    return {static_cast<float>(v.v[0]), static_cast<float>(v.v[1]), static_cast<float>(v.v[2]),
            static_cast<float>(v.v[3])};
}
TweenValue Pack(Quaternion q) { return TweenValue{{q.x, q.y, q.z, q.w}}; }

// The value k = loop + eased fraction of the way (loops after the first only differ in incremental mode). The end
// of the first loop is returned as stored, so a tween lands exactly on its end value.
double Mix(double a, double b, double k) { return k == 1.0 ? b : a + (b - a) * k; }

Vector3 MixVector(const TweenValue& a, const TweenValue& b, float t, int64_t loop) {
    const double k = static_cast<double>(loop) + static_cast<double>(t);
    return {static_cast<float>(Mix(a.v[0], b.v[0], k)), static_cast<float>(Mix(a.v[1], b.v[1], k)),
            static_cast<float>(Mix(a.v[2], b.v[2], k))};
}

// Slerp that follows overshooting eases (Back, Elastic) beyond the two rotations instead of clamping.
Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    if (t == 0.0f) return a;
    if (t == 1.0f) return b;
    float cosom = Quaternion::Dot(a, b);
    if (cosom < 0.0f) {
        cosom = -cosom;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    float s0 = 1.0f - t, s1 = t;
    if (cosom < 0.9995f) {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        s0 = std::sin((1.0f - t) * omega) / sinom;
        s1 = std::sin(t * omega) / sinom;
    }
    return Quaternion{a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1}.normalized();
}

// (a turn about one axis) x q, the turn being (sin, 0, 0, cos), (0, sin, 0, cos) or (0, 0, sin, cos): the full
// product with its zero terms left out.
Quaternion TurnTimes(int axis, float s, float c, Quaternion q) {
    switch (axis) {
        case 0:
            return {c * q.x + s * q.w, c * q.y - s * q.z, c * q.z + s * q.y, c * q.w - s * q.x};
        case 1:
            return {c * q.x + s * q.z, c * q.y + s * q.w, c * q.z - s * q.x, c * q.w - s * q.y};
        default:
            return {c * q.x - s * q.y, c * q.y + s * q.x, c * q.z + s * q.w, c * q.w - s * q.z};
    }
}

// The sine and cosine of a spin's half angle (radians), inline: the library's sincosf is a call whose latency is
// about as long as the rest of a spin's step. Computed in double: the angle reduced by pi/2 (in two parts, exact
// for the angles allowed here), then the Taylor polynomials to degree 11 and 12, good to 1e-10 on [-pi/4, pi/4],
// so the float results are the correctly rounded values nearly always, as the library's are. The polynomials are
// evaluated in Estrin's form and the quadrant is chosen without branches: both keep the dependency chain short,
// which is what a spin's step waits on. Angles too large for the reduction go to the library.
[[gnu::always_inline]] inline void SinCos(float angle, float& sine, float& cosine) {
    const double x = angle;
    if (!(std::fabs(x) < 1.0e6)) [[unlikely]] {  // also NaN and infinities
        sine = std::sin(angle);
        cosine = std::cos(angle);
        return;
    }
    constexpr double kTwoOverPi = 0.63661977236758134308;
    constexpr double kPiOver2Hi = 1.57079632673412561417;  // 33 bits of pi/2: k * kPiOver2Hi is exact here
    constexpr double kPiOver2Lo = 6.07710050650619224932e-11;
    constexpr double kRound = 6755399441055744.0;  // 1.5 * 2^52: adding and subtracting it rounds to an integer
    const double k = (x * kTwoOverPi + kRound) - kRound;
    const double r = (x - k * kPiOver2Hi) - k * kPiOver2Lo;
    const double z = r * r, z2 = z * z, z4 = z2 * z2;
    // sin r = r (1 - z/3! + z^2/5! - ... - z^5/11!), cos r = 1 - z/2! + z^2/4! - ... + z^6/12!
    const double sinPoly =
        ((1.0 - z * (1.0 / 6)) + z2 * (1.0 / 120 - z * (1.0 / 5040))) + z4 * (1.0 / 362880 - z * (1.0 / 39916800));
    const double cosPoly = ((1.0 - z * 0.5) + z2 * (1.0 / 24 - z * (1.0 / 720))) +
                           z4 * ((1.0 / 40320 - z * (1.0 / 3628800)) + z2 * (1.0 / 479001600));
    const double s = r * sinPoly;
    // Quadrant q: sin x = (s, c, -s, -c)[q] and cos x = (c, -s, -c, s)[q].
    const auto q = static_cast<uint64_t>(static_cast<int64_t>(k));
    const bool odd = (q & 1) != 0;
    const double a = odd ? cosPoly : s;
    const double b = odd ? s : cosPoly;
    sine = static_cast<float>((q & 2) ? -a : a);
    cosine = static_cast<float>(((q + 1) & 2) ? -b : b);
}

Transform& TransformOf(const TweenRecord& r) { return *static_cast<Transform*>(r.target); }

double OneLoop(const TweenRecord& r) { return r.kind == TweenKind::Sequence ? r.seqDuration : r.duration; }

double FullDuration(const TweenRecord& r) {
    return r.finite() ? OneLoop(r) * r.loops : std::numeric_limits<double>::infinity();
}

bool IsWorld(TweenKind k) {
    return k == TweenKind::Move || k == TweenKind::Jump || k == TweenKind::Rotate || k == TweenKind::RotateQuaternion ||
           k == TweenKind::Path;
}

const Object* LogContext(const TweenRecord& r) { return r.targetLife && r.targetLife->alive ? r.target : nullptr; }

// Runs caller code (setters, getters, callbacks): a failure is logged and the other tweens go on.
template <class F>
void Guarded(const TweenRecord& r, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(std::string("tween callback failed: ") + e.what(), LogContext(r));
    } catch (...) {
        Debug::LogException("tween callback failed", LogContext(r));
    }
}

}  // namespace

// Marks a manager call in progress. Killed records are freed only when the outermost call ends, so no record is
// reused while one of its callbacks (or a walk over it) may still be running.
class TweenManager::Busy {
public:
    explicit Busy(TweenManager& m) : m_(m) { ++m_.busy_; }
    ~Busy() {
        if (--m_.busy_ == 0) m_.FlushReleases();
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    TweenManager& m_;
};

TweenManager::TweenManager() : context_(EngineContext::Current()) {
    hook_ = context_.AddHook(FramePhase::Tweens, [this] { Update(); });
    active_.reserve(kChunkSize);
    free_.reserve(kChunkSize);
    pendingRelease_.reserve(64);
}

TweenManager::~TweenManager() { context_.RemoveHook(hook_); }

TweenManager& TweenManager::Current() { return EngineContext::Current().Get<TweenManager>(); }

void TweenManager::Update() {
    const TimeState& time = context_.time();
    Update(time.deltaTime, time.unscaledDeltaTime);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    Busy busy(*this);
    // Tweens created by callbacks during this walk start moving next frame.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // The walk is bound by memory latency (records, targets and life tokens spread over the heap), so the
        // records a few steps ahead and the targets of nearer ones are fetched early.
        if (i + kPrefetchRecords < count) {
            const char* ahead = reinterpret_cast<const char*>(&Slot(active_[i + kPrefetchRecords].index));
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        if (i + kPrefetchTargets < count) {
            const TweenRecord& near = Slot(active_[i + kPrefetchTargets].index);
            if (near.target) {
                const char* target = reinterpret_cast<const char*>(near.target);
                __builtin_prefetch(target + 64);
                __builtin_prefetch(target + 128);
            }
            if (near.targetLife) __builtin_prefetch(near.targetLife.get());
        }
        const TweenId id = active_[i];
        TweenRecord& r = Slot(id.index);
        if (r.generation != id.generation || !r.alive() || r.parent != kNoTween) continue;
        if (r.TargetGone()) {
            KillRecord(r, false);  // a destroyed target stops its tweens silently
            continue;
        }
        if (r.paused || r.complete) continue;
        Step(r, r.unscaled ? unscaledDeltaTime : deltaTime);
    }
    if (compact_) {
        compact_ = false;
        std::erase_if(active_, [this](TweenId id) {
            const TweenRecord& r = Slot(id.index);
            return r.generation != id.generation || !r.alive() || r.parent != kNoTween;
        });
    }
}

TweenRecord& TweenManager::Create(TweenKind kind, float duration) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        if ((slotCount_ & (kChunkSize - 1)) == 0) chunks_.push_back(std::make_unique<TweenRecord[]>(kChunkSize));
        index = slotCount_++;
    }
    // Callbacks, targets and buffers were emptied on release; the plain options are reset here.
    TweenRecord& r = Slot(index);
    r.index = index;
    r.generation = NextGeneration();
    r.parent = kNoTween;
    r.state = TweenRecord::State::Alive;
    r.kind = kind;
    r.ease = kind == TweenKind::Sequence ? Ease::Linear : defaultEase;
    r.loopType = LoopType::Restart;
    r.rotateMode = RotateMode::Fast;
    r.axes = 0b111;
    r.components = 1;
    r.relative = r.unscaled = r.paused = r.started = r.complete = r.atEnd = r.fixedStart = r.walking = false;
    r.hasOnUpdate = false;
    r.autoKill = true;
    r.loops = 1;
    r.numJumps = 1;
    r.duration = std::max(0.0f, duration);
    r.inverseDuration = r.duration > 0.0f ? 1.0 / r.duration : 0.0;
    r.delay = 0;
    r.jumpPower = 0;
    r.delayElapsed = 0;
    r.position = 0;
    r.loopStart = 0;
    r.loop = 0;
    r.input = r.start = r.end = TweenValue{};
    r.seqDuration = 0;
    r.seqTime = -1;
    r.lastInsert = 0;
    r.seqLoop = 0;
    r.spinAxis = -1;
    active_.push_back(r.id());
    return r;
}

TweenRecord* TweenManager::Find(TweenId id) {
    if (id.index >= slotCount_) return nullptr;
    TweenRecord& r = Slot(id.index);
    return r.generation == id.generation && r.alive() ? &r : nullptr;
}

[[gnu::always_inline]] inline void TweenManager::Step(TweenRecord& r, double dt) {
    if (r.delayElapsed < r.delay) {
        r.delayElapsed += dt;
        if (r.delayElapsed < r.delay) return;
        dt = r.delayElapsed - r.delay;  // the part of this frame after the delay counts
    }
    if (!r.started && !Startup(r)) return;
    double position = r.position + dt;
    if (r.finite()) position = std::min(position, FullDuration(r));
    Goto(r, position);
}

[[gnu::always_inline]] inline void TweenManager::Goto(TweenRecord& r, double position) {
    r.position = position;
    if (r.kind == TweenKind::Sequence)
        SequenceAt(r, position, true);
    else
        ApplyAt(r, position);
    if (!r.alive()) return;
    if (r.hasOnUpdate) {
        Call(r.onUpdate, r);
        if (!r.alive()) return;
    }
    if (!r.finite() || position < FullDuration(r)) return;
    r.complete = true;
    Call(r.action, r);
    if (!r.alive()) return;
    Call(r.onComplete, r);
    if (r.alive() && r.complete && r.autoKill) KillRecord(r, true);
}

// Start values are read when the tween begins (after its delay), so a tween starts from wherever its target
// stands then.
bool TweenManager::Startup(TweenRecord& r) {
    r.started = true;
    const bool world = IsWorld(r.kind);
    auto endFrom = [&r](int n) {
        for (int i = 0; i < n; ++i) r.end.v[i] = r.relative ? r.start.v[i] + r.input.v[i] : r.input.v[i];
    };
    switch (r.kind) {
        case TweenKind::Move:
        case TweenKind::LocalMove:
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            Transform& t = TransformOf(r);
            r.start = Pack(world ? t.position() : t.localPosition());
            endFrom(3);
            break;
        }
        case TweenKind::Scale:
            r.start = Pack(TransformOf(r).localScale());
            endFrom(3);
            break;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            Transform& t = TransformOf(r);
            const Quaternion q = world ? t.rotation() : t.localRotation();
            const Vector3 euler = q.eulerAngles();
            const Vector3 input = ToVector3(r.input);
            const Vector3 endEuler = r.relative ? euler + input : input;
            if (r.rotateMode == RotateMode::Fast) {
                r.start = Pack(q);
                r.end = Pack(Quaternion::Euler(endEuler));
                break;
            }
            r.start = Pack(euler);
            r.end = Pack(endEuler);
            r.spinAxis = -1;
            int changed = 0;
            for (int i = 0; i < 3; ++i)
                if (endEuler[static_cast<std::size_t>(i)] != euler[static_cast<std::size_t>(i)]) {
                    ++changed;
                    r.spinAxis = static_cast<int8_t>(i);
                }
            if (changed != 1) {
                r.spinAxis = -1;
                break;
            }
            // Euler angles compose as y * x * z.
            const Quaternion id = Quaternion::identity();
            r.spinBefore = r.spinAxis == 0   ? Quaternion::Euler(0, euler.y, 0)
                           : r.spinAxis == 1 ? id
                                             : Quaternion::Euler(euler.x, euler.y, 0);
            r.spinAfter = r.spinAxis == 0   ? Quaternion::Euler(0, 0, euler.z)
                          : r.spinAxis == 1 ? Quaternion::Euler(euler.x, 0, euler.z)
                                            : id;
            break;
        }
        case TweenKind::RotateQuaternion:
        case TweenKind::LocalRotateQuaternion: {
            Transform& t = TransformOf(r);
            const Quaternion q = world ? t.rotation() : t.localRotation();
            r.start = Pack(q);
            r.end = Pack(r.relative ? q * ToQuaternion(r.input) : ToQuaternion(r.input));
            break;
        }
        case TweenKind::Path:
        case TweenKind::LocalPath: {
            Transform& t = TransformOf(r);
            r.path.Build(world ? t.position() : t.localPosition(), r.relative);
            r.start = Pack(r.path.startPoint());
            r.end = Pack(r.path.endPoint());
            break;
        }
        case TweenKind::Value:
            if (!r.fixedStart) {
                if (r.getter) Guarded(r, [&r] { r.getter(r.start); });
                if (!r.alive()) return false;
                endFrom(r.components);
            } else {
                r.end = r.input;
            }
            break;
        case TweenKind::Callback:
        case TweenKind::Sequence:
            break;
    }
    return true;
}

[[gnu::always_inline]] inline void TweenManager::ApplyAt(TweenRecord& r, double position) {
    const double d = r.duration;
    int64_t loop;
    float t;
    if (d <= 0.0) {
        loop = r.finite() ? r.loops - 1 : 0;
        t = 1.0f;
    } else if (r.finite() && position >= d * r.loops) {
        loop = r.loops - 1;
        t = 1.0f;
    } else {
        double local = position - r.loopStart;
        if (local < 0.0 || local >= d) {
            // Another loop, or a jump back: positions are never negative, so truncation is the floor.
            r.loop = static_cast<int64_t>(position * r.inverseDuration);
            r.loopStart = static_cast<double>(r.loop) * d;
            local = position - r.loopStart;
        }
        loop = r.loop;
        t = std::min(1.0f, static_cast<float>(local * r.inverseDuration));
    }
    const bool backwards = r.loopType == LoopType::Yoyo && (loop & 1) != 0;
    const float u = backwards ? 1.0f - t : t;
    // The default ease and the linear one inline; both give what EvaluateEase gives.
    const float eased = r.ease == Ease::OutQuad ? u * (2.0f - u) : r.ease == Ease::Linear ? u : EvaluateEase(r.ease, u);
    ApplyValue(r, eased, r.loopType == LoopType::Incremental ? loop : 0);
}

void TweenManager::ApplyValue(TweenRecord& r, float t, int64_t loop) {
    switch (r.kind) {
        case TweenKind::Move:
        case TweenKind::LocalMove:
        case TweenKind::Scale: {
            Transform& tr = TransformOf(r);
            Vector3 v = MixVector(r.start, r.end, t, loop);
            if (r.axes != 0b111) {
                // One-axis moves leave the other axes to whoever else moves the object. (Named fields, not
                // indexing: an indexed write sends v through memory and stalls the load that passes it on.)
                const Vector3 current = r.kind == TweenKind::Move        ? tr.position()
                                        : r.kind == TweenKind::LocalMove ? tr.localPosition()
                                                                         : tr.localScale();
                if (!(r.axes & 1)) v.x = current.x;
                if (!(r.axes & 2)) v.y = current.y;
                if (!(r.axes & 4)) v.z = current.z;
            }
            if (r.kind == TweenKind::Move)
                tr.SetPosition(v);
            else if (r.kind == TweenKind::LocalMove)
                tr.SetLocalPosition(v);
            else
                tr.SetLocalScale(v);
            break;
        }
        case TweenKind::Jump:
        case TweenKind::LocalJump: {
            Vector3 v = MixVector(r.start, r.end, t, loop);
            if (r.numJumps > 0) {
                // One parabola per jump over the eased time, peaking at jumpPower, zero at each landing.
                const float u = t * static_cast<float>(r.numJumps);
                float f = u - static_cast<float>(static_cast<int>(u));  // the fraction; overshooting eases go below 0
                if (f < 0.0f) f += 1.0f;
                v.y += r.jumpPower * 4.0f * f * (1.0f - f);
            }
            if (r.kind == TweenKind::Jump)
                TransformOf(r).SetPosition(v);
            else
                TransformOf(r).SetLocalPosition(v);
            break;
        }
        case TweenKind::Rotate:
        case TweenKind::LocalRotate:
        case TweenKind::RotateQuaternion:
        case TweenKind::LocalRotateQuaternion: {
            const bool euler = (r.kind == TweenKind::Rotate || r.kind == TweenKind::LocalRotate) &&
                               r.rotateMode == RotateMode::FastBeyond360;
            Quaternion q;
            if (!euler) {
                q = SlerpUnclamped(ToQuaternion(r.start), ToQuaternion(r.end), t);
            } else if (r.spinAxis >= 0) {
                const int a = r.spinAxis;
                const double k = static_cast<double>(loop) + static_cast<double>(t);
                const float half = static_cast<float>(Mix(r.start.v[a], r.end.v[a], k)) * (Mathf::Deg2Rad * 0.5f);
                float sine, cosine;
                SinCos(half, sine, cosine);
                const Quaternion turned = TurnTimes(a, sine, cosine, r.spinAfter);
                q = a == 1 ? turned : r.spinBefore * turned;  // a turn about y has nothing before it
            } else {
                q = Quaternion::Euler(MixVector(r.start, r.end, t, loop));
            }
            // Without a parent the world rotation is the local one, and the local setter is the cheaper call (the
            // world one copies its argument through memory for the parent's inverse it does not need).
            Transform& tr = TransformOf(r);
            if (IsWorld(r.kind) && tr.parent())
                tr.SetRotation(q);
            else
                tr.SetLocalRotation(q);
            break;
        }
        case TweenKind::Path:
        case TweenKind::LocalPath: {
            Vector3 p = r.path.Evaluate(t);
            if (loop != 0) p += (r.path.endPoint() - r.path.startPoint()) * static_cast<float>(loop);
            if (r.kind == TweenKind::Path)
                TransformOf(r).SetPosition(p);
            else
                TransformOf(r).SetLocalPosition(p);
            break;
        }
        case TweenKind::Value: {
            if (!r.setter) break;
            TweenValue v;
            const double k = static_cast<double>(loop) + static_cast<double>(t);
            for (int i = 0; i < r.components; ++i) v.v[i] = Mix(r.start.v[i], r.end.v[i], k);
            Guarded(r, [&r, &v] { r.setter(v); });
            break;
        }
        case TweenKind::Callback:
        case TweenKind::Sequence:
            break;
    }
}

// A sequence's position maps to a pass and a time within it; passes crossed since the last step are finished
// first, so every callback and nested completion of a skipped pass still happens, in order.
void TweenManager::SequenceAt(TweenRecord& r, double position, bool callbacks) {
    const double d = r.seqDuration;
    if (d <= 0.0) {
        if (r.seqTime < 0.0) MoveTimeline(r, 0.0, callbacks);
        return;
    }
    int64_t pass;
    double local;
    if (r.finite() && position >= d * r.loops) {
        pass = r.loops - 1;
        local = d;
    } else {
        const double k = std::floor(position / d);
        pass = static_cast<int64_t>(k);
        local = std::min(d, position - k * d);
    }
    const bool yoyo = r.loopType == LoopType::Yoyo;
    auto backward = [yoyo](int64_t p) { return yoyo && (p & 1) != 0; };
    while (r.seqLoop < pass) {
        MoveTimeline(r, backward(r.seqLoop) ? 0.0 : d, callbacks);
        if (!r.alive()) return;
        ++r.seqLoop;
        if (!backward(r.seqLoop)) {
            if (!yoyo) MoveTimeline(r, 0.0, false);  // restart: nested tweens back to their start values
            if (!r.alive()) return;
            r.seqTime = -1.0;
        }
    }
    // Moving back (a rewind): what the timeline shows depends only on its time, so only the pass is reset.
    if (pass < r.seqLoop) r.seqLoop = pass;
    MoveTimeline(r, backward(pass) ? d - local : local, callbacks);
}

// Moves the timeline of the current pass from where it stands to `time`. Forwards, entries run in the order they
// were added and callbacks fire once their time is reached; backwards (yoyo, rewinds), nested tweens are walked in
// reverse so the earliest one's start values win, and callbacks do not fire.
void TweenManager::MoveTimeline(TweenRecord& r, double time, bool callbacks) {
    const double previous = r.seqTime;
    const bool wasWalking = r.walking;
    r.walking = true;
    const std::size_t n = r.items.size();
    if (time >= previous) {
        for (std::size_t i = 0; i < n && r.alive(); ++i) {
            SequenceItem& item = r.items[i];
            if (item.child == kNoTween) {
                if (callbacks && previous < item.at && item.at <= time) Call(item.callback, r);
            } else if (time >= item.at && previous < item.at + item.span) {
                ChildGoto(item, std::min(time - item.at, item.span), callbacks);
            }
        }
    } else {
        for (std::size_t i = n; i-- > 0 && r.alive();) {
            const SequenceItem& item = r.items[i];
            if (item.child == kNoTween || previous <= item.at || time >= item.at + item.span) continue;
            if (time <= item.at)
                ChildRewind(item);
            else
                ChildGoto(item, time - item.at, false);
        }
    }
    r.walking = wasWalking;
    r.seqTime = time;
}

TweenRecord* TweenManager::Child(const SequenceItem& item) {
    if (item.child == kNoTween) return nullptr;
    TweenRecord& c = Slot(item.child);
    return c.generation == item.childGeneration && c.alive() ? &c : nullptr;
}

void TweenManager::ChildGoto(const SequenceItem& item, double local, bool callbacks) {
    TweenRecord* c = Child(item);
    if (!c) return;
    if (c->TargetGone()) {
        KillRecord(*c, false);
        return;
    }
    const double p = local - c->delay;
    if (p < 0.0) {
        ChildRewind(item);
        return;
    }
    if (!c->started && !Startup(*c)) return;
    c->position = p;
    if (c->kind == TweenKind::Sequence)
        SequenceAt(*c, p, callbacks);
    else
        ApplyAt(*c, p);
    if (!c->alive()) return;
    const bool atEnd = p >= FullDuration(*c);
    if (!callbacks) {
        c->atEnd = atEnd;
        return;
    }
    if (c->hasOnUpdate) Call(c->onUpdate, *c);
    if (!atEnd) {
        c->atEnd = false;
    } else if (c->alive() && !c->atEnd) {
        c->atEnd = true;
        Call(c->action, *c);
        if (c->alive()) Call(c->onComplete, *c);
    }
}

void TweenManager::ChildRewind(const SequenceItem& item) {
    TweenRecord* c = Child(item);
    if (!c || !c->started) return;
    if (c->TargetGone()) {
        KillRecord(*c, false);
        return;
    }
    c->position = 0;
    c->atEnd = false;
    if (c->kind == TweenKind::Sequence) {
        MoveTimeline(*c, 0.0, false);
        c->seqLoop = 0;
        c->seqTime = -1.0;
    } else {
        ApplyValue(*c, 0.0f, 0);
    }
}

void TweenManager::Call(std::function<void()>& fn, const TweenRecord& r) {
    if (!fn) return;
    Busy busy(*this);
    // Held aside while it runs, so a callback that sets its own tween's callback does not destroy itself.
    std::function<void()> running;
    running.swap(fn);
    Guarded(r, running);
    if (!fn) fn.swap(running);
}

void TweenManager::KillRecord(TweenRecord& r, bool notify) {
    if (!r.alive()) return;
    Busy busy(*this);
    r.state = TweenRecord::State::Killed;
    compact_ = true;
    if (r.kind == TweenKind::Sequence)
        for (const SequenceItem& item : r.items)
            if (TweenRecord* c = Child(item)) KillRecord(*c, notify);
    if (notify) Call(r.onKill, r);
    pendingRelease_.push_back(r.index);
}

void TweenManager::CompleteRecord(TweenRecord& r) {
    if (!r.alive() || !r.finite() || r.complete) return;
    if (r.walking) {
        Debug::LogWarning("a sequence cannot be completed from its own callbacks");
        return;
    }
    if (r.TargetGone()) {
        KillRecord(r, false);
        return;
    }
    if (r.parent != kNoTween) {
        // A nested tween jumps to its own end; its sequence goes on around it.
        SequenceItem self{0, r.delay + FullDuration(r), r.index, r.generation, {}};
        ChildGoto(self, self.span, true);
        return;
    }
    r.delayElapsed = std::max(r.delayElapsed, static_cast<double>(r.delay));
    if (!r.started && !Startup(r)) return;
    Goto(r, FullDuration(r));
}

void TweenManager::Release(TweenRecord& r) {
    r.state = TweenRecord::State::Free;
    r.target = nullptr;
    r.targetKey = nullptr;
    r.targetLife.reset();
    r.linkLife.reset();
    r.items.clear();
    r.path.Clear();
    r.getter = nullptr;
    r.setter = nullptr;
    r.action = nullptr;
    r.onComplete = nullptr;
    r.onUpdate = nullptr;
    r.hasOnUpdate = false;
    r.onKill = nullptr;
    free_.push_back(r.index);
}

void TweenManager::FlushReleases() {
    // Destroying a callback may run code that kills more tweens; those join this loop.
    ++busy_;
    for (std::size_t i = 0; i < pendingRelease_.size(); ++i) Release(Slot(pendingRelease_[i]));
    pendingRelease_.clear();
    --busy_;
}

void TweenManager::Kill(TweenId id, bool complete) {
    TweenRecord* r = Find(id);
    if (!r) return;
    Busy busy(*this);
    if (complete) CompleteRecord(*r);
    KillRecord(*r, true);
}

void TweenManager::Complete(TweenId id) {
    TweenRecord* r = Find(id);
    if (!r) return;
    Busy busy(*this);
    CompleteRecord(*r);
}

void TweenManager::Restart(TweenId id) {
    TweenRecord* r = Find(id);
    if (!r) return;
    if (r->parent != kNoTween) {
        Debug::LogWarning("a tween inside a sequence plays with its sequence; restart the sequence");
        return;
    }
    if (r->walking) {
        Debug::LogWarning("a sequence cannot be restarted from its own callbacks");
        return;
    }
    Busy busy(*this);
    if (r->started) {
        if (r->TargetGone()) {
            KillRecord(*r, false);
            return;
        }
        if (r->kind == TweenKind::Sequence) {
            MoveTimeline(*r, 0.0, false);
            r->seqLoop = 0;
            r->seqTime = -1.0;
        } else {
            ApplyValue(*r, 0.0f, 0);
        }
        if (!r->alive()) return;
    }
    r->position = 0;
    r->delayElapsed = 0;
    r->complete = false;
    r->paused = false;
}

int TweenManager::KillTarget(const void* target, bool complete) {
    if (!target) return 0;
    Busy busy(*this);
    // Tweens that callbacks create during this call are not part of it.
    const uint32_t slots = slotCount_;
    const uint32_t newest = g_generation.load(std::memory_order_relaxed);
    int killed = 0;
    for (uint32_t i = 0; i < slots; ++i) {
        TweenRecord& r = Slot(i);
        if (!r.alive() || r.targetKey != target || r.generation > newest) continue;
        if (complete) CompleteRecord(r);
        KillRecord(r, true);
        ++killed;
    }
    return killed;
}

int TweenManager::CompleteTarget(const void* target) {
    if (!target) return 0;
    Busy busy(*this);
    const uint32_t slots = slotCount_;
    const uint32_t newest = g_generation.load(std::memory_order_relaxed);
    int completed = 0;
    for (uint32_t i = 0; i < slots; ++i) {
        TweenRecord& r = Slot(i);
        if (!r.alive() || r.targetKey != target || r.generation > newest || !r.finite() || r.complete) continue;
        CompleteRecord(r);
        ++completed;
    }
    return completed;
}

bool TweenManager::IsTweening(const void* target) {
    if (!target) return false;
    for (uint32_t i = 0; i < slotCount_; ++i) {
        const TweenRecord& r = Slot(i);
        if (r.alive() && r.targetKey == target && !r.paused && !r.complete && !r.TargetGone()) return true;
    }
    return false;
}

int TweenManager::KillAll(bool complete) {
    Busy busy(*this);
    const std::size_t count = active_.size();
    int killed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        TweenRecord* r = Find(active_[i]);
        if (!r || r->parent != kNoTween) continue;
        if (complete) CompleteRecord(*r);
        KillRecord(*r, true);
        ++killed;
    }
    return killed;
}

int TweenManager::PlayingCount() {
    int playing = 0;
    for (TweenId id : active_)
        if (TweenRecord* r = Find(id); r && r->parent == kNoTween && !r->paused && !r->complete) ++playing;
    return playing;
}

bool TweenManager::SequenceInsert(TweenId sequence, double at, TweenId child) {
    TweenRecord* s = Find(sequence);
    TweenRecord* c = Find(child);
    if (!s || !c) return false;
    if (s->kind != TweenKind::Sequence || s->started || s->delayElapsed > 0.0) {
        Misuse("tweens are added to a sequence before it starts");
        return false;
    }
    if (c == s || c->parent != kNoTween || c->started || c->delayElapsed > 0.0) {
        Misuse("a tween joins one sequence, before it starts");
        return false;
    }
    for (const TweenRecord* p = s; p->parent != kNoTween; p = &Slot(p->parent))
        if (p->parent == c->index) {
            Misuse("a sequence cannot be nested inside itself");
            return false;
        }
    if (!c->finite()) {
        Debug::LogWarning("a tween looping for ever plays its loop once inside a sequence");
        c->loops = 1;
    }
    c->parent = s->index;
    compact_ = true;
    at = std::max(0.0, at);
    const double span = c->delay + FullDuration(*c);
    s->items.push_back(SequenceItem{at, span, c->index, c->generation, {}});
    s->lastInsert = at;
    s->seqDuration = std::max(s->seqDuration, at + span);
    return true;
}

bool TweenManager::SequenceCallback(TweenId sequence, double at, std::function<void()> callback) {
    TweenRecord* s = Find(sequence);
    if (!s) return false;
    if (s->kind != TweenKind::Sequence || s->started || s->delayElapsed > 0.0) {
        Misuse("callbacks are added to a sequence before it starts");
        return false;
    }
    at = std::max(0.0, at);
    s->items.push_back(SequenceItem{at, 0.0, kNoTween, 0, std::move(callback)});
    s->seqDuration = std::max(s->seqDuration, at);
    return true;
}

bool TweenManager::SequenceInterval(TweenId sequence, double seconds, bool prepend) {
    TweenRecord* s = Find(sequence);
    if (!s) return false;
    if (s->kind != TweenKind::Sequence || s->started || s->delayElapsed > 0.0) {
        Misuse("intervals are added to a sequence before it starts");
        return false;
    }
    seconds = std::max(0.0, seconds);
    if (prepend) {
        for (SequenceItem& item : s->items) item.at += seconds;
        s->lastInsert += seconds;
    }
    s->seqDuration += seconds;
    return true;
}

}  // namespace platform
