#pragma once
// Small value types of the tween module: the id inside a tween handle, loop, rotation and path options, and the
// four-component value that every tween interpolates.
#include <cstdint>

namespace platform {

inline constexpr uint32_t kNoTween = UINT32_MAX;

// A slot of the tween pool and the generation of the tween that held it; a handle whose generation no longer
// matches reads as finished. Generations are unique in the process, so a handle never controls a later tween.
struct TweenId {
    uint32_t index = kNoTween;
    uint32_t generation = 0;
    friend bool operator==(TweenId, TweenId) = default;
};

enum class LoopType : uint8_t {
    Restart,      // every loop runs from the start value to the end value
    Yoyo,         // odd loops run backwards
    Incremental,  // every loop adds the change of one loop to where the previous loop ended
};

enum class RotateMode : uint8_t {
    Fast,           // the shortest way to the end rotation, never more than 180 degrees
    FastBeyond360,  // the Euler angles are interpolated, so (0, 720, 0) turns twice
};

enum class PathType : uint8_t { Linear, CatmullRom };

// How a path is laid out. Only the orientation of a mover along its path tells the modes apart, and path tweens
// here never orient their target, so the mode is accepted for the callers' clarity and has no effect.
enum class PathMode : uint8_t { Full3D, TopDown2D, Sideways2D };

// Up to four components: x, y, z of a vector, r, g, b, a of a colour, x, y, z, w of a quaternion, or a scalar.
// Double precision, so that integer counters up to 2^31 tween without losing units.
struct TweenValue {
    double v[4] = {0, 0, 0, 0};
};

}  // namespace platform
