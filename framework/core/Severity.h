#pragma once
// Severities of framework log messages, as bit flags: a type filter is a set of them. The default filter has all
// 31 bits set, which is wider than `All`.
#include <cstdint>

namespace Tessaril::FilteredLogger {

enum class Severity : int32_t { None = 0, Info = 1, Warning = 2, Error = 4, All = 7 };

// The filter that lets every severity through (2147483647, the largest signed 32-bit value).
inline constexpr Severity AllSeverityBits = static_cast<Severity>(0x7FFFFFFF);

constexpr Severity operator|(Severity a, Severity b) {
    return static_cast<Severity>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr Severity operator&(Severity a, Severity b) {
    return static_cast<Severity>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr bool Overlaps(Severity a, Severity b) { return (static_cast<int32_t>(a) & static_cast<int32_t>(b)) != 0; }

}  // namespace Tessaril::FilteredLogger
