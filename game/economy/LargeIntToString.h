#pragma once
// The short text of an amount for counters and price tags: cut (not rounded) to one decimal and suffixed "K",
// "M", "B", "T" or "Q" from four digits up (1234 gives "1.2K"); below 1000 the plain digits.
#include <cstdint>
#include <string>

namespace dunmere {

std::string LargeIntToString(int64_t value);

}  // namespace dunmere
