#pragma once
// Frame time. `Time` is the static view of the current engine context's clock.
#include <cstdint>

namespace platform {

struct TimeState {
    float deltaTime = 0;          // game seconds of the current frame (scaled)
    float unscaledDeltaTime = 0;  // real seconds of the current frame
    float timeScale = 1;          // >= 0; 0 pauses game time
    double time = 0;              // game seconds since start, at the start of this frame
    double unscaledTime = 0;
    double realtimeSinceStartup = 0;
    int64_t frameCount = 0;    // the frame running, or the next one between frames
    bool inFrame = false;      // whether RunFrame is running
    int targetFrameRate = 60;  // frames per second the windowed loop paces to; -1 = as fast as possible
};

struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static int frameCount();
};

}  // namespace platform
