#pragma once
// The static face of the tween engine: tweens of any value through a getter and a setter, sequences, and
// operations on every tween of a target.
#include <cmath>
#include <concepts>
#include <cstdint>
#include <type_traits>

#include "platform/math/Vector.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace platform {

// How a value type travels in the four components a tween interpolates.
template <class T>
struct TweenTraits;

template <>
struct TweenTraits<float> {
    static constexpr int components = 1;
    static TweenValue Pack(float v) { return TweenValue{{v, 0, 0, 0}}; }
    static float Unpack(const TweenValue& v) { return static_cast<float>(v.v[0]); }
};
template <>
struct TweenTraits<double> {
    static constexpr int components = 1;
    static TweenValue Pack(double v) { return TweenValue{{v, 0, 0, 0}}; }
    static double Unpack(const TweenValue& v) { return v.v[0]; }
};
// Whole numbers are interpolated in double precision and rounded to the nearest, so counters stay exact.
template <>
struct TweenTraits<int> {
    static constexpr int components = 1;
    static TweenValue Pack(int v) { return TweenValue{{static_cast<double>(v), 0, 0, 0}}; }
    static int Unpack(const TweenValue& v) { return static_cast<int>(std::lround(v.v[0])); }
};
template <>
struct TweenTraits<int64_t> {
    static constexpr int components = 1;
    static TweenValue Pack(int64_t v) { return TweenValue{{static_cast<double>(v), 0, 0, 0}}; }
    static int64_t Unpack(const TweenValue& v) { return static_cast<int64_t>(std::llround(v.v[0])); }
};
template <>
struct TweenTraits<Vector2> {
    static constexpr int components = 2;
    static TweenValue Pack(Vector2 v) { return TweenValue{{v.x, v.y, 0, 0}}; }
    static Vector2 Unpack(const TweenValue& v) { return {static_cast<float>(v.v[0]), static_cast<float>(v.v[1])}; }
};
template <>
struct TweenTraits<Vector3> {
    static constexpr int components = 3;
    static TweenValue Pack(Vector3 v) { return TweenValue{{v.x, v.y, v.z, 0}}; }
    static Vector3 Unpack(const TweenValue& v) {
        return {static_cast<float>(v.v[0]), static_cast<float>(v.v[1]), static_cast<float>(v.v[2])};
    }
};
template <>
struct TweenTraits<Color> {
    static constexpr int components = 4;
    static TweenValue Pack(Color c) { return TweenValue{{c.r, c.g, c.b, c.a}}; }
    static Color Unpack(const TweenValue& v) {
        return {static_cast<float>(v.v[0]), static_cast<float>(v.v[1]), static_cast<float>(v.v[2]),
                static_cast<float>(v.v[3])};
    }
};

template <class T>
concept Tweenable = requires {
    TweenTraits<T>::components;
};

struct Tweens {
    // Tweens the value `getter` reads to `endValue`, writing each step through `setter`. The value type is the
    // getter's (float, double, int, int64_t, Vector2, Vector3, Color). The start value is read when the tween
    // starts, after its delay. SetTarget gives it a target for Kill(target) and for stopping with the target.
    template <class Getter, class Setter, class T = std::decay_t<std::invoke_result_t<Getter&>>>
    requires Tweenable<T> && std::invocable<Setter&, T>
    static Tween To(Getter getter, Setter setter, std::type_identity_t<T> endValue, float duration) {
        TweenRecord& r = TweenManager::Current().Create(TweenKind::Value, duration);
        r.components = TweenTraits<T>::components;
        r.getter = [g = std::move(getter)](TweenValue& out) mutable { out = TweenTraits<T>::Pack(g()); };
        r.setter = [s = std::move(setter)](const TweenValue& v) mutable { s(TweenTraits<T>::Unpack(v)); };
        r.input = TweenTraits<T>::Pack(endValue);
        return Tween(r.id());
    }

    // An empty sequence, playing: fill it before the next frame.
    static platform::Sequence Sequence();

    // Every tween whose target is `target` (nested ones too, which their sequences then skip). Returns how many.
    static int Kill(const Object& target, bool complete = false);
    static int Kill(const void* target, bool complete = false);
    static int Complete(const Object& target);
    static int Complete(const void* target);
    static bool IsTweening(const Object& target);
    static bool IsTweening(const void* target);
    static int KillAll(bool complete = false);
    static int TotalPlayingTweens();
};

}  // namespace platform
