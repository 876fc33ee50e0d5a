/*
 * Reads and writes the screen size and dpi held in the current RenderState, so nothing is stored
 * here. Subscribers hear of a new resolution after both dimensions are in place, and not when the
 * same size is set again.
 */
#include "platform/render/Screen.h"

#include "platform/core/Debug.h"
#include "platform/render/RenderState.h"

namespace platform {

int Screen::width() { return RenderState::Current().screenWidth; }
int Screen::height() { return RenderState::Current().screenHeight; }
float Screen::dpi() { return RenderState::Current().dpi; }

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) {
        Debug::LogWarning("Screen::SetResolution: ignoring " + std::to_string(width) + " x " + std::to_string(height));
        return;
    }
    RenderState& s = RenderState::Current();
    if (s.screenWidth == width && s.screenHeight == height) return;
    s.screenWidth = width;
    s.screenHeight = height;
    s.resolutionChanged();
}

// Negative values are stored as 0, which stands for unknown.
void Screen::SetDpi(float dpi) { RenderState::Current().dpi = dpi < 0 ? 0 : dpi; }

Event<>& Screen::OnResolutionChanged() { return RenderState::Current().resolutionChanged; }

}  // namespace platform
