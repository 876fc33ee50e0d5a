/*
 * Measures named runs in state kept per engine context. StartExecution stores a tick count under
 * the key; EndExecution takes it out, turns the difference into seconds, remembers it for
 * LastMeasuredSeconds and logs it. Each lock covers only the map access, so no message is logged
 * while the mutex is held.
 */
#include "framework/core/Performance.h"

#include <chrono>
#include <mutex>

#include "framework/core/ContextLocal.h"
#include "framework/core/Log.h"

namespace Tessaril::Diagnostics {

namespace {
struct PerformanceState {
    std::mutex mutex;  // worker threads may measure too
    std::map<std::string, int64_t, std::less<>> registeredExecutions;
    std::map<std::string, double, std::less<>> lastMeasured;
};

int64_t NowTicks() {
    using namespace std::chrono;
    // The steady clock never goes back, so differences stay non-negative even when the system time
    // is changed.
    return duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(steady_clock::now().time_since_epoch()).count();
}

// Seconds per frame at 60 FPS, as the single-precision 1/60 reads in double precision.
constexpr double kSecondsPerFrame = 0.01666666753590107;
}  // namespace

void Performance::StartExecution(std::string_view key) {
    PerformanceState& state = ContextLocal<PerformanceState>::Get();
    bool measured;
    {
        std::lock_guard lock(state.mutex);
        // emplace leaves an existing entry alone, so a second start of a running key keeps the
        // first start time.
        measured = !state.registeredExecutions.emplace(std::string(key), NowTicks()).second;
    }
    if (measured) Log::WarningFormat("The key {0} already is measured. ignoring", key);
}

void Performance::EndExecution(std::string_view key) {
    PerformanceState& state = ContextLocal<PerformanceState>::Get();
    int64_t start = 0;
    bool found = false;
    {
        std::lock_guard lock(state.mutex);
        if (auto it = state.registeredExecutions.find(key); it != state.registeredExecutions.end()) {
            start = it->second;
            // Erased so that the key can be started again; a further end without a start only
            // warns.
            state.registeredExecutions.erase(it);
            found = true;
        }
    }
    if (!found) {
        Log::WarningFormat("The key {0} already not being currently measured. ignoring", key);
        return;
    }
    // Ten million ticks make a second: 2,500,000 ticks give 0.25 seconds, logged as about 15
    // frames.
    double seconds = static_cast<double>(NowTicks() - start) / 1e7;
    {
        std::lock_guard lock(state.mutex);
        state.lastMeasured[std::string(key)] = seconds;
    }
    Log::InfoFormat("Execution of {0} ended. Measured time: {1}. Approx: {2} 60FPS frames", key, seconds,
                    seconds / kSecondsPerFrame);
}

std::map<std::string, int64_t> Performance::RegisteredExecutions() {
    PerformanceState& state = ContextLocal<PerformanceState>::Get();
    std::lock_guard lock(state.mutex);
    return {state.registeredExecutions.begin(), state.registeredExecutions.end()};
}

double Performance::LastMeasuredSeconds(std::string_view key) {
    PerformanceState& state = ContextLocal<PerformanceState>::Get();
    std::lock_guard lock(state.mutex);
    auto it = state.lastMeasured.find(key);
    // -1 cannot be mistaken for a measurement, since elapsed times are not negative.
    return it == state.lastMeasured.end() ? -1.0 : it->second;
}

}  // namespace Tessaril::Diagnostics
