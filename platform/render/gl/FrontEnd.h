#pragma once
// The player's view of the game: owns the GL context (a window, or off screen), draws the scene and the UI at
// the Render phase of every frame, turns window input into the engine's pointer, joystick and keyboard input,
// writes screenshots, and runs the windowed main loop paced to the target frame rate.
//
// Implements: portrait window (resizable, high-DPI aware), Escape / close to quit cleanly (pause and quit
// notifications), minimise as pause, off-screen rendering with --screenshot / --screenshots.
// Does not implement: audio, multi-touch gestures, fullscreen toggling.
#include <functional>
#include <memory>
#include <string>

#include "platform/render/gl/GlContext.h"
#include "platform/render/gl/SceneRenderer.h"
#include "platform/render/gl/TextureCache.h"
#include "platform/render/gl/TextureQuadRenderer.h"
#include "platform/render/gl/UiRenderer.h"

namespace platform {
class EngineContext;
}

namespace platform::gl {

class FrontEnd {
public:
    struct Options {
        bool windowed = true;  // false: draw off screen (screenshots)
        int width = 540;       // pixels
        int height = 960;
        std::string title = "Dunmere";
    };

    ~FrontEnd();
    // Null with `error` set when no context could be made. Needs no engine context yet.
    static std::unique_ptr<FrontEnd> Create(const Options& options, std::string& error);
    // Draws at the Render phase of every frame of `engine` from now on.
    void Attach(EngineContext& engine);

    // Whether the window is open (false once the player closed it or pressed Escape).
    bool running() const { return running_; }
    // Handles window events; call once before each frame.
    void PollEvents();
    // Writes the last drawn frame as a PNG.
    bool Screenshot(const std::string& file);
    // Waits so that frames follow each other at the target frame rate (windowed only).
    void Pace();

    GlContext& context() { return *gl_; }
    SceneRenderer& scene() { return scene_; }
    UiRenderer& ui() { return ui_; }
    TextureQuadRenderer& textureQuads() { return textureQuads_; }
    TextureCache& textures() { return textures_; }
    double lastFrameMilliseconds() const { return lastFrameMs_; }

private:
    FrontEnd() = default;
    void Draw();
    void PointerFromWindow(int x, int y, bool held);

    std::unique_ptr<GlContext> gl_;
    SceneRenderer scene_;
    UiRenderer ui_;
    TextureCache textures_;
    TextureQuadRenderer textureQuads_;
    int hook_ = -1;
    std::string description_;
    bool running_ = true;
    bool minimised_ = false;
    double lastFrameMs_ = 0;
    uint64_t lastPaceTicks_ = 0;
};

}  // namespace platform::gl
