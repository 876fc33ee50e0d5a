#pragma once
// A stopwatch for named executions: StartExecution records the time under a key, EndExecution logs the seconds
// since then (and how many 60 FPS frames that is) and forgets the key.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Tessaril::Diagnostics {

class Performance {
public:
    static void StartExecution(std::string_view key);
    static void EndExecution(std::string_view key);

    // Key -> start time in ticks (100 ns) of the steady clock.
    static std::map<std::string, int64_t> RegisteredExecutions();
    // The elapsed seconds logged by the last EndExecution of `key` in this context (-1 when none).
    static double LastMeasuredSeconds(std::string_view key);
};

}  // namespace Tessaril::Diagnostics
