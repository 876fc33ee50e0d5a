#pragma once
// Tweens of a transform (move, jump, rotate, scale, path), and of the fill, alpha, colour and blend-shape
// properties of any component that has them, read as accessors (fillAmount() / SetFillAmount(v)) or as public
// fields (fillAmount). Each tween's target is the object it animates, so KillTweens(object) stops it.
#include <concepts>
#include <initializer_list>
#include <span>
#include <type_traits>

#include "platform/core/Object.h"
#include "platform/math/Quaternion.h"
#include "platform/tween/Tweens.h"

namespace platform {

class Transform;

Tween TweenMove(Transform& target, Vector3 endValue, float duration);
Tween TweenMoveX(Transform& target, float endValue, float duration);
Tween TweenMoveY(Transform& target, float endValue, float duration);
Tween TweenMoveZ(Transform& target, float endValue, float duration);
Tween TweenLocalMove(Transform& target, Vector3 endValue, float duration);
Tween TweenLocalMoveX(Transform& target, float endValue, float duration);
Tween TweenLocalMoveY(Transform& target, float endValue, float duration);
Tween TweenLocalMoveZ(Transform& target, float endValue, float duration);

// Moves to `endValue` along `numJumps` arcs, each `jumpPower` above the straight line.
Tween TweenJump(Transform& target, Vector3 endValue, float jumpPower, int numJumps, float duration);
Tween TweenLocalJump(Transform& target, Vector3 endValue, float jumpPower, int numJumps, float duration);

// Euler angles in degrees.
Tween TweenRotate(Transform& target, Vector3 endValue, float duration, RotateMode mode = RotateMode::Fast);
Tween TweenLocalRotate(Transform& target, Vector3 endValue, float duration, RotateMode mode = RotateMode::Fast);
Tween TweenRotateQuaternion(Transform& target, Quaternion endValue, float duration);
Tween TweenLocalRotateQuaternion(Transform& target, Quaternion endValue, float duration);

// Local scale.
Tween TweenScale(Transform& target, Vector3 endValue, float duration);
Tween TweenScale(Transform& target, float endValue, float duration);

// Through the waypoints from wherever the target stands when the tween starts, at constant speed.
// `resolution`: samples per segment for the length table, >= 1.
Tween TweenAlongPath(Transform& target, std::span<const Vector3> waypoints, float duration,
                     PathType pathType = PathType::CatmullRom, PathMode pathMode = PathMode::Full3D,
                     int resolution = 10);
Tween TweenAlongPath(Transform& target, std::initializer_list<Vector3> waypoints, float duration,
                     PathType pathType = PathType::CatmullRom, PathMode pathMode = PathMode::Full3D,
                     int resolution = 10);
Tween TweenLocalAlongPath(Transform& target, std::span<const Vector3> waypoints, float duration,
                          PathType pathType = PathType::CatmullRom, PathMode pathMode = PathMode::Full3D,
                          int resolution = 10);

// Every tween of `target` (the transform, the image, ...): see Tweens::Kill.
int KillTweens(const Object& target, bool complete = false);
int CompleteTweens(const Object& target);

namespace tween_detail {

template <class T>
concept FillAccessors = requires(T& t, float v) {
    { t.fillAmount() } -> std::convertible_to<float>;
    t.SetFillAmount(v);
};
template <class T>
concept FillField = requires(T& t) {
    { t.fillAmount } -> std::same_as<float&>;
};
template <class T>
concept AlphaAccessors = requires(T& t, float v) {
    { t.alpha() } -> std::convertible_to<float>;
    t.SetAlpha(v);
};
template <class T>
concept AlphaField = requires(T& t) {
    { t.alpha } -> std::same_as<float&>;
};
template <class T>
concept ColorAccessors = requires(T& t, Color c) {
    { t.color() } -> std::convertible_to<Color>;
    t.SetColor(c);
};
template <class T>
concept ColorField = requires(T& t) {
    { t.color } -> std::same_as<Color&>;
};
template <class T>
concept BlendShapes = requires(T& t, int i, float w) {
    { t.GetBlendShapeWeight(i) } -> std::convertible_to<float>;
    t.SetBlendShapeWeight(i, w);
};

template <class T>
Color GetColor(T& t) {
    if constexpr (ColorAccessors<T>)
        return t.color();
    else
        return t.color;
}
template <class T>
void SetColor(T& t, Color c) {
    if constexpr (ColorAccessors<T>)
        t.SetColor(c);
    else
        t.color = c;
}

// An engine object is the tween's target (killed with it); anything else is only a key for Kill.
template <class T>
Tween Targeted(Tween tween, T& target) {
    if constexpr (std::is_base_of_v<Object, T>)
        return tween.SetTarget(static_cast<const Object&>(target));
    else
        return tween.SetTarget(static_cast<const void*>(&target));
}

}  // namespace tween_detail

template <class T>
requires tween_detail::FillAccessors<T> || tween_detail::FillField<T> Tween TweenFillAmount(T& target, float endValue,
                                                                                            float duration) {
    T* p = &target;
    Tween tween;
    if constexpr (tween_detail::FillAccessors<T>)
        tween = Tweens::To([p] { return static_cast<float>(p->fillAmount()); }, [p](float v) { p->SetFillAmount(v); },
                           endValue, duration);
    else
        tween = Tweens::To([p] { return p->fillAmount; }, [p](float v) { p->fillAmount = v; }, endValue, duration);
    return tween_detail::Targeted(tween, target);
}

// The alpha of a group (alpha) or of a coloured element (the colour's a).
template <class T>
requires tween_detail::AlphaAccessors<T> || tween_detail::AlphaField<T> || tween_detail::ColorAccessors<T> ||
    tween_detail::ColorField<T>
        Tween TweenFade(T& target, float endValue, float duration) {
    T* p = &target;
    Tween tween;
    if constexpr (tween_detail::AlphaAccessors<T>)
        tween = Tweens::To([p] { return static_cast<float>(p->alpha()); }, [p](float v) { p->SetAlpha(v); }, endValue,
                           duration);
    else if constexpr (tween_detail::AlphaField<T>)
        tween = Tweens::To([p] { return p->alpha; }, [p](float v) { p->alpha = v; }, endValue, duration);
    else
        tween = Tweens::To([p] { return tween_detail::GetColor(*p).a; },
                           [p](float v) {
                               Color c = tween_detail::GetColor(*p);
                               c.a = v;
                               tween_detail::SetColor(*p, c);
                           },
                           endValue, duration);
    return tween_detail::Targeted(tween, target);
}

template <class T>
requires tween_detail::ColorAccessors<T> || tween_detail::ColorField<T> Tween TweenColor(T& target, Color endValue,
                                                                                         float duration) {
    T* p = &target;
    Tween tween = Tweens::To([p] { return tween_detail::GetColor(*p); },
                             [p](Color c) { tween_detail::SetColor(*p, c); }, endValue, duration);
    return tween_detail::Targeted(tween, target);
}

// A blend-shape weight of a deformable mesh (0..100).
template <class T>
requires tween_detail::BlendShapes<T> Tween TweenBlendShapeWeight(T& target, int index, float endValue,
                                                                  float duration) {
    T* p = &target;
    Tween tween = Tweens::To([p, index] { return static_cast<float>(p->GetBlendShapeWeight(index)); },
                             [p, index](float w) { p->SetBlendShapeWeight(index, w); }, endValue, duration);
    return tween_detail::Targeted(tween, target);
}

}  // namespace platform
