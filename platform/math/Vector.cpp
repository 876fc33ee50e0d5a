/*
 * Holds the longer Vector3 helpers and the parser for HTML colours. The vector helpers compare
 * squared lengths where they can, and test for tiny lengths before dividing. SmoothDamp limits its
 * step through ClampMagnitude, and Angle relies on Mathf for the arc cosine.
 */
#include "platform/math/Vector.h"

#include <cstring>

namespace platform {

Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 d = target - current;
    float sq = d.sqrMagnitude();
    // The zero test also guards the division by dist below. A negative maxDistanceDelta skips the
    // arrival test and moves away from target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
    float dist = std::sqrt(sq);
    return current + d / dist * maxDistanceDelta;
}

Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.sqrMagnitude();
    // An infinite maxLength never passes this test, so SmoothDamp's default maxSpeed leaves the
    // change whole.
    if (sq > maxLength * maxLength) return v.normalized() * maxLength;
    return v;
}

Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) {
    float sq = Dot(n, n);
    if (sq < Mathf::Epsilon) return v;
    // Dividing by the squared length lets n have any length: v (1, 2, 3) with n (0, 2, 0) loses 4
    // / 4 of n and gives (1, 0, 3).
    return v - n * (Dot(v, n) / sq);
}

float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where Acos would take the root of a negative
    // number.
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return Mathf::Acos(dot) * Mathf::Rad2Deg;
}

Vector3 Vector3::SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float deltaTime,
                            float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vector3 change = current - target;
    Vector3 originalTo = target;
    // Clamping the length rather than each component keeps the direction of the change.
    change = ClampMagnitude(change, maxSpeed * smoothTime);
    target = current - change;
    Vector3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * exp;
    Vector3 output = target + (change + temp) * exp;
    // A positive dot product means output lies beyond the goal as seen from current.
    if (Dot(originalTo - current, output - originalTo) > 0.0f) {
        output = originalTo;
        velocity = (output - originalTo) / deltaTime;
    }
    return output;
}

static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool Color::TryParseHtml(const char* text, Color& out) {
    // Rejecting an empty string here keeps strlen from starting past its terminator.
    if (!text || text[0] != '#') return false;
    std::size_t n = std::strlen(text + 1);
    if (n != 6 && n != 8) return false;
    float c[4] = {0, 0, 0, 1};
    for (std::size_t i = 0; i < n / 2; ++i) {
        int hi = HexDigit(text[1 + 2 * i]), lo = HexDigit(text[2 + 2 * i]);
        if (hi < 0 || lo < 0) return false;
        // Each pair of digits is one byte: in "#FF8000" the second pair is 8 * 16 + 0 = 128, so
        // green is about 0.502. With six digits c[3] keeps its initial 1.
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    // Written only once all digits have parsed, so a failed call leaves out untouched.
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace platform
