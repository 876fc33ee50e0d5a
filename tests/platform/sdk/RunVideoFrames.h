#pragma once
// Frames until a condition holds, letting the video player's decoding thread run in between (headless frames are
// otherwise far faster than real time); false after `seconds` of wall time.
#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/EngineContext.h"

namespace platform::test {

inline bool RunVideoFramesUntil(EngineContext& ctx, const std::function<bool()>& done, double seconds = 20) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        ctx.RunFrame();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

}  // namespace platform::test
