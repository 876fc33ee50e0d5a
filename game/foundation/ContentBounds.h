#pragma once
// Bounds of the counts that content sizes loops and allocations with: an authored pool of a million coins would
// exhaust memory at start, so each is checked where it is read in play (error naming the object, then clamped)
// and by --check-content.
#include <string>

namespace platform {
class Object;
}

namespace dunmere::ContentBounds {

inline constexpr int MaxPoolObjects = 500;     // objects, made in advance by one pool
inline constexpr int MaxTouristsPerCall = 50;  // tourists, spawned by one call

// Empty when 0 <= value <= max, else the problem ("coinAmount is 100000, outside 0..500 objects").
std::string CountProblem(const char* field, int value, int max, const char* unit);
// `value` clamped to 0..max; when it was outside, an error naming `owner` is logged.
int BoundedCount(const std::string& owner, const char* field, int value, int max, const char* unit,
                 const platform::Object* context);

}  // namespace dunmere::ContentBounds
