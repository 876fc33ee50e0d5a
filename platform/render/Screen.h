#pragma once
// The size of the surface the game draws to, in pixels. The front end sets it from its window or off-screen
// surface; headless runs keep the portrait default of 1080 x 1920. Screen coordinates throughout the engine are
// pixels with the origin at the bottom-left corner and y up.
#include "platform/core/Event.h"

namespace platform {

struct Screen {
    static constexpr int kDefaultWidth = 1080;
    static constexpr int kDefaultHeight = 1920;

    static int width();
    static int height();
    // Dots per inch of the display; 0 when unknown (headless).
    static float dpi();
    // Called by the front end when the drawable size changes (both > 0; other values are ignored with a warning).
    // Canvases lay themselves out again at once.
    static void SetResolution(int width, int height);
    static void SetDpi(float dpi);
    // Raised after the resolution changed.
    static Event<>& OnResolutionChanged();
};

}  // namespace platform
