#pragma once
// Tweens without a target: a virtual value handed to a callback, and a delayed call.
#include <functional>
#include <type_traits>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"

namespace platform {

struct ValueTweens {
    // A value from `from` to `to` over `duration` seconds, handed to `onVirtualUpdate` at every step.
    template <class F>
    requires std::invocable<F&, float>
    static Tween Float(float from, float to, float duration, F onVirtualUpdate) {
        TweenRecord& r = TweenManager::Current().Create(TweenKind::Value, duration);
        r.fixedStart = true;
        r.start.v[0] = from;
        r.input.v[0] = to;
        r.setter = [f = std::move(onVirtualUpdate)](const TweenValue& v) mutable { f(static_cast<float>(v.v[0])); };
        return Tween(r.id());
    }

    // Calls `callback` once, `delay` seconds from now: game seconds, or real ones with ignoreTimeScale. Game time
    // is the default, as for every tween here.
    static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);
};

}  // namespace platform
