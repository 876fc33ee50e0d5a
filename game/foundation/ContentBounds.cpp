/*
 * Checks authored counts against a range that includes both ends; the wording of a problem is
 * built apart from the logging and clamping.
 */
#include "game/foundation/ContentBounds.h"

#include <algorithm>

#include "platform/core/Debug.h"

namespace dunmere::ContentBounds {

std::string CountProblem(const char* field, int value, int max, const char* unit) {
    if (value >= 0 && value <= max) return {};
    return std::string(field) + " is " + std::to_string(value) + ", outside 0.." + std::to_string(max) + " " + unit;
}

// With max 500, a value of 100000 is logged and becomes 500, and -3 becomes 0. max must not be
// negative, since std::clamp needs ordered bounds.
int BoundedCount(const std::string& owner, const char* field, int value, int max, const char* unit,
                 const platform::Object* context) {
    if (const std::string problem = CountProblem(field, value, max, unit); !problem.empty())
        platform::Debug::LogError(
            owner + ": " + problem + "; " + std::to_string(std::clamp(value, 0, max)) + " is used", context);
    return std::clamp(value, 0, max);
}

}  // namespace dunmere::ContentBounds
