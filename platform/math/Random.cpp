/*
 * Turns a 32-bit seed into four words of state and derives every float, int and point from that
 * one stream. The static calls go through Generator(), so they advance whichever generator is set
 * at that moment. Results repeat only if the seed and the order of calls are the same.
 */
#include "platform/math/Random.h"

#include <cmath>

namespace platform {

void RandomGenerator::Seed(uint32_t seed) {
    // splitmix-style spreading so nearby seeds give unrelated streams; the state is never all zero.
    uint32_t z = seed;
    for (uint32_t& s : s_) {
        z += 0x9E3779B9u;
        uint32_t t = z;
        t = (t ^ (t >> 16)) * 0x85EBCA6Bu;
        t = (t ^ (t >> 13)) * 0xC2B2AE35u;
        s = t ^ (t >> 16);
    }
    // From an all-zero state the shifts and xors in NextU32 would yield zero for ever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomGenerator::NextU32() {
    uint32_t t = s_[3];
    uint32_t s = s_[0];
    s_[3] = s_[2];
    s_[2] = s_[1];
    s_[1] = s;
    t ^= t << 11;
    t ^= t >> 8;
    s_[0] = t ^ s ^ (s >> 19);
    return s_[0];
}

// The 24 bits kept fit a float exactly, so the largest draw divides to exactly 1.
float RandomGenerator::value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>((1u << 24) - 1); }

float RandomGenerator::Range(float min, float max) { return min + (max - min) * value(); }

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    // Widening to 64 bits keeps max - min from overflowing int. Range(-3, 4) has span 7, so a draw
    // of 10 gives -3 + 3 = 0.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextU32() % span));
}

namespace {
RandomGenerator g_fallback;
// Not owned: the generator must outlive its use here, and null selects g_fallback.
RandomGenerator* g_current = nullptr;
}  // namespace

RandomGenerator& Random::Generator() { return g_current ? *g_current : g_fallback; }
void Random::SetGenerator(RandomGenerator* generator) { g_current = generator; }
void Random::InitState(uint32_t seed) { Generator().Seed(seed); }
float Random::Range(float min, float max) { return Generator().Range(min, max); }
int Random::Range(int min, int max) { return Generator().Range(min, max); }
float Random::value() { return Generator().value(); }

Vector3 Random::insideUnitSphere() {
    // Points of the cube outside the sphere are redrawn, which keeps the density even but makes
    // the number of draws vary.
    for (;;) {
        Vector3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

}  // namespace platform
