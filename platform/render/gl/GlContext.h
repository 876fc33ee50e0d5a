#pragma once
// An OpenGL ES 3 context: in an SDL2 window, or headless through EGL's surfaceless platform (Mesa), drawing into
// an off-screen framebuffer of the requested size. The renderer draws the same way into both.
//
// Implements: window creation (resizable, high-DPI aware, portrait default), ES 3.0 contexts, vsync-free
// presentation (the loop paces itself), an off-screen colour+depth target for headless runs and screenshots,
// reading the last frame back as RGBA.
// Does not implement: desktop GL contexts (Mesa provides ES wherever it provides GL), multiple windows.
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform::gl {

class GlContext {
public:
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Null (with `error` set) when no context can be made: no display, no EGL, no ES 3.
    static std::unique_ptr<GlContext> CreateHeadless(int width, int height, std::string& error);
    static std::unique_ptr<GlContext> CreateWindow(const char* title, int width, int height, std::string& error);

    bool headless() const { return window_ == nullptr; }
    SDL_Window* window() const { return window_; }
    // The drawable size in pixels (a window's can differ from its size in points on high-DPI screens).
    int width() const { return width_; }
    int height() const { return height_; }
    void RefreshSize();

    // Binds the target to draw into: the off-screen framebuffer headless, the window's otherwise.
    void BeginFrame();
    // Shows the frame (windowed) or finishes it (headless).
    void EndFrame();
    // The last drawn frame, top row first, RGBA8.
    std::vector<unsigned char> ReadPixels() const;

    std::string Description() const;

private:
    GlContext() = default;
    bool CreateOffscreenTarget();

    SDL_Window* window_ = nullptr;
    void* sdlContext_ = nullptr;
    void* eglDisplay_ = nullptr;
    void* eglContext_ = nullptr;
    unsigned fbo_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

// Writes RGBA8 pixels (top row first) as a PNG file; false with a logged error on failure.
bool WritePng(const std::string& file, int width, int height, const std::vector<unsigned char>& rgba);

}  // namespace platform::gl
