#include "game/economy/LargeIntToString.h"

#include <cstddef>

namespace dunmere {

std::string LargeIntToString(int64_t value) {
    // The digits of the magnitude decide; a minus sign is put in front, so it never takes a digit's place.
    const bool negative = value < 0;
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string s = std::to_string(magnitude);
    const std::size_t length = s.size();
    if (length < 4) return negative ? "-" + s : s;

    static constexpr const char* suffixes[] = {"K", "M", "B", "T", "Q"};
    const std::size_t group = length >= 16 ? 4 : (length - 4) / 3;  // 4-6: K, 7-9: M, ... 16 and more: Q
    const std::size_t kept = length - 3 * (group + 1);
    std::string result = negative ? "-" : "";
    result.append(s, 0, kept);
    result += '.';
    result += s[kept];
    result += suffixes[group];
    return result;
}

}  // namespace dunmere
