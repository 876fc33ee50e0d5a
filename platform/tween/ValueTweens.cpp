/*
 * Builds a delayed call as a callback tween of zero duration.
 */
#include "platform/tween/ValueTweens.h"

namespace platform {

Tween ValueTweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    TweenRecord& r = TweenManager::Current().Create(TweenKind::Callback, 0.0f);
    // A negative or NaN delay becomes 0.
    r.delay = delay > 0.0f ? delay : 0.0f;
    r.unscaled = ignoreTimeScale;
    r.action = std::move(callback);
    return Tween(r.id());
}

}  // namespace platform
