#pragma once
// Easing curves of tweens: the standard Penner set. Every curve maps 0 to exactly 0 and 1 to exactly 1, so a tween
// starts at its start value and lands exactly on its end value whatever the curve.
#include <cstdint>

namespace platform {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,  // the default of new tweens
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// The eased fraction for a time fraction t in [0, 1]. Back and Elastic leave [0, 1] in between (overshoot).
float EvaluateEase(Ease ease, float t);

}  // namespace platform
