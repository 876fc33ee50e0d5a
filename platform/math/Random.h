#pragma once
// Seeded pseudo-random numbers (xorshift128), so headless runs are reproducible. The static API reaches the
// generator of the current engine context.
#include <cstdint>

#include "platform/math/Vector.h"

namespace platform {

class RandomGenerator {
public:
    explicit RandomGenerator(uint32_t seed = 5489u) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextU32();
    // Float in [min, max] (both ends inclusive, as the engine's float Range).
    float Range(float min, float max);
    // Int in [min, max) (max exclusive, as the engine's int Range); min when max <= min.
    int Range(int min, int max);
    float value();  // [0, 1]

private:
    uint32_t s_[4];
};

struct Random {
    static void InitState(uint32_t seed);
    static float Range(float min, float max);
    static int Range(int min, int max);
    static float value();
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();
    // The generator in use: the current engine context's, or a process-wide one when none exists.
    static RandomGenerator& Generator();
    static void SetGenerator(RandomGenerator* generator);
};

}  // namespace platform
